// The rows of the canvas's filled figures (ellipses, rounded rectangles) as spans of pixels, and
// which of their pixels the outline covers: plain integer geometry without the toolkit, so that
// figures come out exactly symmetric, which the toolkit's aliased rasteriser does not give.
#pragma once

#include <vector>

namespace platform {

// One row of a figure: its first and last pixel column, relative to the figure's box.
struct Span {
    int First;
    int Last;
};

// The rows of the ellipse inscribed in a width x height box. A pixel belongs to the ellipse when
// its centre lies inside; a row too short to hold a centre keeps its middle pixel or pair, so the
// figure touches all four sides of its box. The result is mirror-symmetric in both axes.
std::vector<Span> EllipseRows(int width, int height);

// The rows of a rectangle whose corners are quarters of a cornerWidth x cornerHeight ellipse.
std::vector<Span> RoundRectRows(int width, int height, int cornerWidth, int cornerHeight);

// Whether a pixel of a figure lies on its outline, penWidth pixels deep: within penWidth of a pixel
// outside the figure, counting steps along rows and columns together.
bool OnOutline(const std::vector<Span>& rows, int column, int row, int penWidth);

} // namespace platform
