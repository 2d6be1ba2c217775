/*
 * Turns a figure's box into one pixel span per row and tests pixels against those spans.
 * EllipseRows and RoundRectRows both build their rows from ellipseRow, and OnOutline reads either
 * result to find the outline pixels.
 */
#include "FigureRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

Span ellipseRow(int width, int height, int row) {
    constexpr double tolerance = 1e-9;
    double halfWidth = width / 2.0, halfHeight = height / 2.0;
    // A pixel's centre sits at its index plus 0.5. For width 4 and height 4, row 0 gives v =
    // -0.75, reach ≈ 1.32, and the span {1,2}.
    double v = (row + 0.5 - halfHeight) / halfHeight;
    double reach = halfWidth * std::sqrt(std::max(0.0, 1.0 - v * v));
    // The tolerance keeps centres lying exactly on the curve inside on both sides, so the span
    // stays symmetric.
    int first = static_cast<int>(std::ceil(halfWidth - 0.5 - reach - tolerance));
    int last = static_cast<int>(std::floor(halfWidth - 0.5 + reach + tolerance));
    if (first > last)
        return {(width - 1) / 2, width / 2};
    return {first, last};
}

} // namespace

std::vector<Span> EllipseRows(int width, int height) {
    std::vector<Span> rows(height);
    for (int row = 0; row < height; ++row)
        rows[row] = ellipseRow(width, height, row);
    return rows;
}

std::vector<Span> RoundRectRows(int width, int height, int cornerWidth, int cornerHeight) {
    cornerWidth = std::clamp(cornerWidth, 0, width);
    cornerHeight = std::clamp(cornerHeight, 0, height);
    std::vector<Span> rows(height, Span{0, width - 1});
    if (cornerWidth == 0 || cornerHeight == 0)
        return rows;
    for (int row = 0; row < height; ++row) {
        int cornerRow;
        if (row + 0.5 < cornerHeight / 2.0)
            cornerRow = row;
        else if (height - row - 0.5 < cornerHeight / 2.0)
            cornerRow = cornerHeight - (height - row);
        else
            continue;
        int inset = ellipseRow(cornerWidth, cornerHeight, cornerRow).First;
        rows[row] = {inset, width - 1 - inset};
    }
    return rows;
}

bool OnOutline(const std::vector<Span>& rows, int column, int row, int penWidth) {
    int height = static_cast<int>(rows.size());
    auto inside = [&](int x, int y) { return y >= 0 && y < height && x >= rows[y].First && x <= rows[y].Last; };
    // Rows are single spans, so a horizontal run is inside when both its ends are.
    for (int dy = -penWidth; dy <= penWidth; ++dy) {
        int reach = penWidth - std::abs(dy);
        // A row index outside the figure counts as outside, so the pixels on its top and bottom
        // rows lie on the outline.
        if (!inside(column - reach, row + dy) || !inside(column + reach, row + dy))
            return true;
    }
    return false;
}

} // namespace platform
