/*
 * Paints the whole group box itself, frame first and title over it, without calling the base
 * class's paintEvent.
 */
#include "CGroupBox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

CGroupBox::CGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

int CGroupBox::FrameTop() const {
    return QFontMetrics(font()).height() / 2;
}

void CGroupBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QPalette& pal = palette();
    // An etched frame: the shadow line, and the highlight line one pixel inside and below it.
    const QRect frame(0, FrameTop(), width() - 1, height() - FrameTop() - 1);
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(pal.color(QPalette::Light));
    // A one-pixel pen draws one pixel past the rectangle's width: in a box 100 wide the shadow
    // spans columns 0 to 98, the highlight 1 to 99.
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
    if (title().isEmpty()) {
        return;
    }
    const QFontMetrics metrics(font());
    const int indent = metrics.averageCharWidth();
    const QRect text(indent, 0, metrics.horizontalAdvance(title()) + 2, metrics.height());
    // Erases both frame lines behind the title, so it must follow them and precede the text.
    painter.fillRect(text, pal.color(QPalette::Window));
    painter.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, title());
}
