#pragma once

class QMessageBox;
class QString;

// The outer width a window needs for its title not to be cut by the window manager: the caption
// in a bold title font (the application's font, bold, as most window-manager themes draw it) and
// room for the window icon and three title buttons.
int CaptionWidth(const QString& caption);

// Widens a message box to at least CaptionWidth of its title, so that a box with a short text
// and a longer caption ("Cannot Play Sound" / "Invalid .WAV File") shows its caption whole.
void FitToCaption(QMessageBox& box);
