#pragma once

#include <QIcon>
#include <QImage>

// Bitmap IDB_BACKGROUND (103) or IDB_LOGO (109) as an indexed image with its 16-colour table;
// a null image for any other id. Convert it once for fast repeated drawing.
QImage LoadBitmap(int id);

struct EmbeddedPicture;

// A compiled-in picture as an image over its pixels (valid as long as the program runs).
QImage EmbeddedImage(const EmbeddedPicture& picture);

// The application icon: a clock face, drawn at 16, 32, 48, 64 and 128 pixels.
QIcon AppIcon();
