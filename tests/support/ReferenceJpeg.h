// libjpeg's own decoding: the reference the platform's JPEG picture is held against, in the tests
// (the same pixels) and in the benchmarks (the same speed).
#pragma once

#include <cstdint>
#include <vector>

struct ReferenceImage {
    int Width = 0;
    int Height = 0;
};

// Decodes bytes with libjpeg into pixels, row after row without padding. bytesPerPixel 3 gives red,
// green and blue; 4 gives blue, green, red and a filler byte, the order of the platform's bitmaps.
// pixels keeps its storage when it is already large enough, so a caller can decode into one buffer
// again and again.
ReferenceImage DecodeWithLibjpeg(const std::vector<uint8_t>& bytes, int bytesPerPixel,
                                 std::vector<uint8_t>& pixels);
