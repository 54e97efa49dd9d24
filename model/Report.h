#pragma once

#include <functional>
#include <string>

// What the model has to tell the user, handed to the sink its front end gives it: the model
// writes nothing itself. The command line says the line on standard error; the window says it
// there too and shows a failed write of the settings in a box, naming the file and the reason.
struct Report {
    std::string line;        // one line for the user; empty when it was said before
    std::string failedWrite; // a write of the settings that failed: the file it could not write
    std::string reason;      // and why, for the box
    bool WriteFailed() const { return !failedWrite.empty(); }
};

using ReportSink = std::function<void(const Report& report)>;
