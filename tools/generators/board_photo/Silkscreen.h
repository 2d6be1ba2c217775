// The white print on the board: lettering in a 5 x 7 bitmap font, lines and courtyard marks.
// Strokes collect as ink on the canvas and are laid down together by printSilkscreen, so that
// overlapping strokes do not print twice.
#pragma once

#include "Raster.h"

#include <cstdint>
#include <string_view>

namespace photo {

const Colour silkscreen{226, 230, 218};

// Width of a line of text whose font cell (one dot of a glyph) is cell pixels wide.
float textWidth(std::string_view text, float cell);
void inkText(Canvas& canvas, std::string_view text, float left, float top, float cell);
void inkLine(Canvas& canvas, Point from, Point to, float halfWidth = 0.45f);
// Corner marks around a part, the usual silkscreen courtyard on a dense board.
void inkCornerMarks(Canvas& canvas, float centreX, float centreY, float halfWidth, float halfHeight,
                    float arm);
void printSilkscreen(Canvas& canvas, std::uint32_t seed);

} // namespace photo
