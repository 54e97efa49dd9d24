#pragma once

#include "CommandRouting.h"

#include <vector>

// Menu 2 of the main frame, in resource order, texts exactly as shown.
const std::vector<MenuEntry>& MainMenu();
// Accelerators 2 of the main frame.
const std::vector<AcceleratorEntry>& MainAccelerators();
