/*
 * Joins prefix, escaped line and newline first, so one fwrite carries everything.
 */
#include "StderrLine.h"

#include "TerminalText.h"

#include <cstdio>
#include <string>

void SayOnStderr(std::string_view line) {
    const std::string said = "varnolet: " + TerminalText::Line(line) + '\n';
    std::fwrite(said.data(), 1, said.size(), stderr);
}
