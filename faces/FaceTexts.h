#pragma once

#include <QString>

// What a clock face shows of a moment: two moments with the same texts paint the same face, so
// a face is painted again only when these (or its look) change.
struct FaceTexts {
    QString time; // "%I:%M", a leading '0' blanked
    QString date; // "%b %d"
    friend bool operator==(const FaceTexts&, const FaceTexts&) = default;
};
