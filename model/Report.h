#pragma once

#include <functional>
#include <string>

// How the program reports a failure, in every layer. A call that can fail answers whether it
// worked (a bool, or an enum where the caller must tell kinds of failure apart, as a missing file
// from one that cannot be read) and says why in one line in its out-parameter named `reason`;
// the caller decides what becomes of that line. What the model has to tell the user beyond the
// answer to a call goes as a Report to the sink its front end gives it: the model writes nothing
// itself. The command line says the line on standard error (CommandOutput); the window says it
// there too (SayOnStderr) and shows a failed write of the settings in a box, naming the file and
// the reason. Exceptions (a damaged archive's) are caught inside the reader that meets them.
struct Report {
    std::string line;        // one line for the user; empty when it was said before
    std::string failedWrite; // a write of the settings that failed: the file it could not write
    std::string reason;      // and why, for the box
    bool WriteFailed() const { return !failedWrite.empty(); }
};

using ReportSink = std::function<void(const Report& report)>;
