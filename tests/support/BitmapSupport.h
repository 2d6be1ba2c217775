// Bitmaps for the tests of what is painted: filled with one colour, read back pixel by pixel,
// and colours described so that a failing comparison says which channel is off.
#pragma once

#include "platform/Graphics.h"

#include <cstdint>
#include <string>

// The grey every test paints beneath its circles: red, green and blue 100.
constexpr TColor Photo = RGB(100, 100, 100);

inline void fillBitmap(TBitmap& bitmap, int width, int height, TColor color) {
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* pixel = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x, pixel += 4) {
            pixel[0] = GetBValue(color);
            pixel[1] = GetGValue(color);
            pixel[2] = GetRValue(color);
            pixel[3] = 255;
        }
    }
}

inline TColor pixelOf(const TBitmap& bitmap, int x, int y) {
    const uint8_t* pixel = bitmap.ScanLine(y) + 4 * x;
    return RGB(pixel[2], pixel[1], pixel[0]);
}

inline std::string describe(TColor color) {
    return "RGB(" + std::to_string(GetRValue(color)) + ", " + std::to_string(GetGValue(color)) + ", " +
           std::to_string(GetBValue(color)) + ")";
}
