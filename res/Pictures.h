#pragma once

#include <QIcon>
#include <QImage>

// Bitmap IDB_BACKGROUND (103) or IDB_LOGO (109) as an indexed image with its 16-colour table;
// a null image for any other id. Convert it once for fast repeated drawing.
QImage LoadBitmap(int id);

// The same bitmap for one paint: opaque RGB32, the format a window's pixels are kept in, so
// that it is copied onto them as it is; its pixels are in pages of their own that go back to
// the system as soon as the image (and every copy of it) is gone.
QImage LoadBitmapForPaint(int id);

struct EmbeddedPicture;

// A compiled-in picture as an image over its pixels (valid as long as the program runs).
QImage EmbeddedImage(const EmbeddedPicture& picture);

// The application icon: a clock face, drawn at 16, 32, 48, 64 and 128 pixels.
QIcon AppIcon();
