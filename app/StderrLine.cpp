/*
 * Passes the line as an argument, so percent signs print literally.
 */
#include "StderrLine.h"

#include <cstdio>

void SayOnStderr(const std::string& line) {
    std::fprintf(stderr, "varnolet: %s\n", line.c_str());
}
