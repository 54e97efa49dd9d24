#pragma once

#include <QPalette>

class QWidget;

// The program's own palette for its windows: every dialog and message box has the background
// RGB(192, 192, 192) and black text, edits and lists a white ground, selections navy with white
// text, greyed text RGB(128, 128, 128). Every role of every colour group is set, so that the
// grey look holds whatever the desktop's theme (a dark theme included).

// The complete palette, independent of the application's.
QPalette DialogPalette();

// Gives one widget (a dialog, a message box) and its children the dialog colours.
void ApplyDialogColors(QWidget* widget);

// Application-wide: makes DialogPalette() the class palette of QDialog, which covers QMessageBox
// and the colour, font and file choosers that Qt builds too (taking effect when a box is
// polished, i.e. shown). Call once after the QApplication exists. A CDialog and a box that was
// given ApplyDialogColors() carry the colours themselves and need no more.
void InstallDialogColors();
