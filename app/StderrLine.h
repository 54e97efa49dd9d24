#pragma once

#include <string>

// One line on stderr, "varnolet: " first: how the command line, and the clock for what its
// window leaves silent, say what the document reports.
void SayOnStderr(const std::string& line);
