// The last steps of a generated photograph: the supersampled canvas developed into pixels as a
// camera would take them, and the pixels encoded as a baseline JPEG.
#pragma once

#include "Raster.h"

#include <functional>
#include <vector>

namespace photo {

// Averages each block of samples into one pixel (8-bit RGB), then adds what a camera adds: corner
// falloff, sensor noise with a little colour in it, and a slight warm cast.
std::vector<unsigned char> developPhoto(const Canvas& canvas, RandomSource& random);

// Baseline JPEG of the photograph's size at the given quality.
std::vector<unsigned char> encodeJpeg(std::vector<unsigned char>& pixels, int quality);

// A card photographed on the mat: the board with its shadow, the copper routeCopper lays (with the
// vias it leaves), the solder mask and the milled edges, the parts paintParts places, developed.
using RouteCopper = std::function<void(Canvas&, RandomSource&, std::vector<Point>& vias)>;
using PaintParts = std::function<void(Canvas&, RandomSource&, const std::vector<Point>& vias)>;
std::vector<unsigned char> photographCard(RandomSource& random, const RouteCopper& routeCopper,
                                          const PaintParts& paintParts);

// Writes the bytes to path; says on standard error why it could not.
bool writeFile(const char* path, const std::vector<unsigned char>& bytes);

} // namespace photo
