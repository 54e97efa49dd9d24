#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>

class QWidget;

// Places a window centred by its outer frame on the program's screen (ProgramScreen.h),
// ignoring its parent.
void CenterOnScreen(QWidget* wnd);
// The frame around a window: its own once it is framed; before it is mapped, the one the window
// manager says it will give it; else that of another framed window of the program.
QMargins FrameMargins(QWidget* wnd);
// The centring arithmetic on a screen of the given size (origin 0, 0), kept on the screen.
QPoint CenteredPosition(QSize screen, QSize window);
