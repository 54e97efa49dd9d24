#pragma once

#include <QGroupBox>

// A group box whose frame's top line runs through the middle of the title's
// line height, titled or not, and the title breaks the line after a small indent. Group boxes
// side by side (the Scheduled Reminder dialog's "Time" box and the box beside it) thus have their
// top edges on one row; Qt's own style puts a titled box's frame below the title instead.
class CGroupBox : public QGroupBox {
public:
    explicit CGroupBox(const QString& title, QWidget* parent);

    // The row of the frame's top line, in the box's coordinates.
    int FrameTop() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
