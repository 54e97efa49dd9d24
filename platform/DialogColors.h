#pragma once

#include <QPalette>

class QWidget;

// Every dialog and message box of the program has the background RGB(192, 192, 192) and black
// text. Edits and lists keep their white ground, as they always had.

// The application's palette with the dialog colours put into the window and button roles.
QPalette DialogPalette();

// Gives one widget (a dialog, a message box) and its children the dialog colours.
void ApplyDialogColors(QWidget* widget);

// Application-wide: makes DialogPalette() the class palette of QDialog, which covers QMessageBox
// and the colour, font and file choosers that Qt builds too (taking effect when a box is
// polished, i.e. shown). Call once after the QApplication exists. A CDialog and a box that was
// given ApplyDialogColors() carry the colours themselves and need no more.
void InstallDialogColors();
