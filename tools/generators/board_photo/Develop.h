// The last steps of a generated photograph: the supersampled canvas developed into pixels as a
// camera would take them, and the pixels encoded as a baseline JPEG.
#pragma once

#include "Raster.h"

#include <vector>

namespace photo {

// Averages each block of samples into one pixel (8-bit RGB), then adds what a camera adds: corner
// falloff, sensor noise with a little colour in it, and a slight warm cast.
std::vector<unsigned char> developPhoto(const Canvas& canvas, RandomSource& random);

// Baseline JPEG of the photograph's size at the given quality.
std::vector<unsigned char> encodeJpeg(std::vector<unsigned char>& pixels, int quality);

} // namespace photo
