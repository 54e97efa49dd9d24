#pragma once

// The numbers every layer shares: the answers of message boxes and dialogs, and the codes a spin
// bar's arrows send.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// A spin bar's arrows, as OnVScroll receives them.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
