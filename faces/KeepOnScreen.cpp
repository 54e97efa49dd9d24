#include "KeepOnScreen.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// The gap between two spans [a1, a2) and [b1, b2); 0 when they touch or overlap.
std::int64_t Gap(int a1, int a2, int b1, int b2) {
    return std::max<std::int64_t>({0, std::int64_t{b1} - a2, std::int64_t{a1} - b2});
}

// The start that puts a span of the given length inside [lo, hi) with the smallest move; a
// span longer than the range starts at lo.
int Fit(int start, int length, int lo, int hi) {
    if (length >= hi - lo) {
        return lo;
    }
    return std::clamp(start, lo, hi - length);
}

} // namespace

QPoint KeepOnScreen(QRect clock, const QList<QRect>& availableAreas) {
    const QRect* nearest = nullptr;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const QRect& area : availableAreas) {
        if (area.isEmpty()) {
            continue;
        }
        if (area.intersects(clock)) {
            return clock.topLeft();
        }
        const std::int64_t dx = Gap(clock.x(), clock.x() + clock.width(), area.x(), area.x() + area.width());
        const std::int64_t dy =
            Gap(clock.y(), clock.y() + clock.height(), area.y(), area.y() + area.height());
        const std::int64_t distance = dx * dx + dy * dy;
        if (distance < best) {
            best = distance;
            nearest = &area;
        }
    }
    if (nearest == nullptr) {
        return clock.topLeft();
    }
    return {Fit(clock.x(), clock.width(), nearest->x(), nearest->x() + nearest->width()),
            Fit(clock.y(), clock.height(), nearest->y(), nearest->y() + nearest->height())};
}
