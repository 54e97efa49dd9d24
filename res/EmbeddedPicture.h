#pragma once

// A picture compiled into the program: width x height pixels as 0xAARRGGBB premultiplied by
// their alpha (as a pixmap holds them), row after row (written at build time from the committed
// PNGs by tools/EmbedPictures.cpp; the program reads no picture file).
struct EmbeddedPicture {
    int width;
    int height;
    const unsigned int* pixels;
};

// A picture of at most 16 colours compiled in: its colour table (0xAARRGGBB) and its pixels as
// indexes into it, two a byte (the first in the high half), each row starting on a byte.
struct EmbeddedPalettePicture {
    int width;
    int height;
    int colorCount;
    const unsigned int* colors;
    const unsigned char* pixels;
};

extern const EmbeddedPicture kClockIcon16;
extern const EmbeddedPicture kClockIcon32;
extern const EmbeddedPicture kClockIcon48;
extern const EmbeddedPicture kClockIcon64;
extern const EmbeddedPicture kClockIcon128;
extern const EmbeddedPalettePicture kBackgroundPicture;
extern const EmbeddedPalettePicture kLogoPicture;
