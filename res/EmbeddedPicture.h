#pragma once

// A picture compiled into the program: width x height pixels as 0xAARRGGBB, row after row
// (written at build time from the committed PNGs by tools/EmbedPictures.cpp).
struct EmbeddedPicture {
    int width;
    int height;
    const unsigned int* pixels;
};

extern const EmbeddedPicture kClockIcon16;
extern const EmbeddedPicture kClockIcon32;
extern const EmbeddedPicture kClockIcon48;
extern const EmbeddedPicture kClockIcon64;
extern const EmbeddedPicture kClockIcon128;
