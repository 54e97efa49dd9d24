#pragma once

// Runs the tests of one executable on Qt's offscreen platform, in a fixed zone and the C locale,
// with the program's font substitutions: never the machine's own zone, locale or display.
int RunQtTests(int argc, char** argv, const char* zone);
