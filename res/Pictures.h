#pragma once

#include <QIcon>
#include <QImage>

// Bitmap IDB_BACKGROUND (103) or IDB_LOGO (109) as an indexed image with its 16-colour table;
// a null image for any other id. Convert it once for fast repeated drawing.
QImage LoadBitmap(int id);

// The application icon: a clock face, at 16, 32, 48, 64 and 128 pixels and as a scalable picture.
QIcon AppIcon();
