#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where a window of the rectangle `clock` belongs, given the screens' available areas: its
// own corner when it overlaps any area by at least one pixel; otherwise the corner that puts it
// wholly on the nearest area by the smallest move (a window larger than that area lines up
// with the area's top-left). Without any area the corner is kept.
QPoint KeepOnScreen(QRect clock, const QList<QRect>& availableAreas);
