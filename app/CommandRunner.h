#pragma once

#include "CommandLine.h"

// Carries out everything the command line asks for but Run and gives the exit status: 0 done,
// 1 failed, 2 usage mistake.
int RunCommandLine(const CommandLine& commandLine, int argc, char** argv);
