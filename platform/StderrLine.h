#pragma once

#include <string_view>

// Where a line for the user goes when no window shows it: "varnolet: " and the line on standard
// error, made safe for a terminal (TerminalText::Line). Every such line of the program is written
// here. The model writes nothing itself: it hands its lines to the sink its front end gives it
// (CVarnoletDoc::ReportSink), and the front end routes them here or to a box.
void SayOnStderr(std::string_view line);
