#pragma once

// What start-up used once and the clock does not use again goes back to the system: the heap's
// free pages, and the pages of the program's own code and constants, which stay in the system's
// file cache and come back into the program's memory on their first use, each page alone. Called
// once the clock is up and again once the main window has first shown (its first layout and
// paint are done once); a later call finds less to give back. Costs nothing the clock does
// afterwards.
void ReleaseStartupMemory();

// The bytes of the program's own read-only segments that are in its memory now (for the tests).
long long ResidentProgramBytes();
