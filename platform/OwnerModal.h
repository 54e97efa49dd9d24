#pragma once

class QWidget;

// Makes a dialog or message box modal to the window that owns it, and to that window only: the owner (and the
// windows that own it) are blocked, every other window of the program keeps working. A reminder pop-up that
// comes up over an open dialog takes the keyboard and the mouse, and Enter acknowledges it instead of
// pressing the dialog's default button. A window without an owner stays modal to the whole program. Call it
// before exec().
void MakeOwnerModal(QWidget* window);
