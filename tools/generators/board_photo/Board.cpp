// The card's board under the lamp: the mat it lies on, its shadow, the copper under the solder
// mask, the glossy mask itself, and the milled edges of the laminate.
#include "Board.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace photo {

namespace {

// Turns edge bounds into the centre and half-extents that roundedBox takes, with the given corner
// radius; for example, left 10, right 30, top 0 and bottom 20 give a centre of (20, 10) and
// half-sizes of 10 by 10.
auto boxFromBounds(Bounds bounds, float radius) {
    return roundedBox((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2,
                      (bounds.right - bounds.left) / 2, (bounds.bottom - bounds.top) / 2, radius);
}

// Shifts a path sideways by a fixed distance, mitring the corners so parallel traces of a bus
// keep their spacing through 45 degree bends.
std::vector<Point> offsetPath(const std::vector<Point>& path, float distance) {
    std::vector<Point> shifted;
    shifted.reserve(path.size());
    // Gives the unit normal of one segment by turning its direction a quarter turn, (-dy, dx) /
    // length; a segment along +x gives (0, 1). The length floor of 1e-6 turns two repeated points
    // into a zero normal instead of a division by zero.
    auto normalOf = [&](std::size_t segment) {
        const float alongX = path[segment + 1].x - path[segment].x;
        const float alongY = path[segment + 1].y - path[segment].y;
        const float length = std::max(std::hypot(alongX, alongY), 1e-6f);
        return Point{-alongY / length, alongX / length};
    };
    for (std::size_t index = 0; index < path.size(); ++index) {
        Point normal;
        // The end points have one segment each, so they use its normal unchanged.
        if (index == 0) {
            normal = normalOf(0);
        } else if (index + 1 == path.size()) {
            normal = normalOf(index - 1);
        } else {
            // At an inner corner the point moves along the bisector of the two segment normals.
            // The bisector is divided by the cosine of half the turn, so both segments stay
            // exactly distance away. At a 45 degree bend that cosine is about 0.924, so the corner
            // moves about 1.08 times distance.
            const Point before = normalOf(index - 1);
            const Point after = normalOf(index);
            Point average{before.x + after.x, before.y + after.y};
            const float length = std::max(std::hypot(average.x, average.y), 1e-6f);
            average = {average.x / length, average.y / length};
            // The 0.3 floor caps the mitre at about 3.3 times distance for sharp or reversing
            // turns, where the cosine nears zero.
            const float cosine = std::max(average.x * before.x + average.y * before.y, 0.3f);
            normal = {average.x / cosine, average.y / cosine};
        }
        shifted.push_back({path[index].x + normal.x * distance, path[index].y + normal.y * distance});
    }
    return shifted;
}

// Separable box blur: a horizontal pass goes into scratch, then a vertical pass goes back into
// values. Indices past the edge are clamped, so border samples count again. A radius of 2 averages
// 5 samples, each weighted 1/5.
void blurInPlace(std::vector<float>& values, int width, int height, int radius) {
    std::vector<float> scratch(values.size());
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    auto at = [width](int column, int row) {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(column);
    };
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            float sum = 0;
            for (int step = -radius; step <= radius; ++step) {
                sum += values[at(std::clamp(column + step, 0, width - 1), row)];
            }
            scratch[at(column, row)] = sum * scale;
        }
    }
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            float sum = 0;
            for (int step = -radius; step <= radius; ++step) {
                sum += scratch[at(column, std::clamp(row + step, 0, height - 1))];
            }
            values[at(column, row)] = sum * scale;
        }
    }
}

} // namespace

// The mat colour at a point in photo units. The level starts at 50 plus two noise terms and is
// scaled down towards the right and bottom by light, which falls to 0.55 at the far corner. The
// channel factors give it a slight blue cast.
Colour backgroundAt(float x, float y) {
    const float blotches = fractalNoise(x / 70, y / 70, 11, 4);
    const float weave = fractalNoise(x / 2.5f, y / 9.0f, 12, 2);
    const float light = 1.0f - 0.30f * (x / photoWidth) - 0.15f * (y / photoHeight);
    const float level = (50 + 16 * blotches + 6 * weave) * light;
    return {level * 0.94f, level * 0.97f, level * 1.07f};
}

void paintBackground(Canvas& canvas) {
    for (int row = 0; row < canvas.height; ++row) {
        for (int column = 0; column < canvas.width; ++column) {
            // Sample centres, (column + 0.5) / supersampling, put supersampled pixels into the
            // photo units that backgroundAt expects.
            const float x = (static_cast<float>(column) + 0.5f) / supersampling;
            const float y = (static_cast<float>(row) + 0.5f) / supersampling;
            canvas.colours[static_cast<std::size_t>(row) * static_cast<std::size_t>(canvas.width) +
                           static_cast<std::size_t>(column)] = backgroundAt(x, y);
        }
    }
}

// The shadow is the board and its connector tab, each shifted 5 units right and 6 units down. It
// is painted before the board, so the board covers all of it except the offset edge.
void paintBoardShadow(Canvas& canvas) {
    for (Bounds part : {boardArea, edgeConnectorTab}) {
        const Bounds shifted{part.left + 5, part.top + 6, part.right + 5, part.bottom + 6};
        paintFlat(canvas, shifted, 7, 0.6f, boxFromBounds(shifted, 3), grey(8));
    }
}

// surface holds, for each sample, how much of it the board covers. Taking the max keeps full
// coverage where the board area and the tab overlap.
void markBoardSurface(Canvas& canvas) {
    for (Bounds part : {boardArea, edgeConnectorTab}) {
        forEachCoveredSample(canvas, part, 0, boxFromBounds(part, 2.5f),
                             [&](std::size_t index, float, float, float coverage) {
                                 canvas.surface[index] = std::max(canvas.surface[index], coverage);
                             });
    }
    // The notch is carved out after both parts are marked. The min with 1 - coverage takes fully
    // covered samples to 0, and a later max would not refill them.
    const Bounds notch{keyNotchLeft, keyNotchTop, keyNotchRight, 490};
    forEachCoveredSample(canvas, notch, 0, boxFromBounds(notch, 1.5f),
                         [&](std::size_t index, float, float, float coverage) {
                             canvas.surface[index] = std::min(canvas.surface[index], 1 - coverage);
                         });
}

// Draws each pair of neighbouring points as one stroke of half the width. A path of fewer than two
// points adds nothing.
void addTrace(Canvas& canvas, const std::vector<Point>& path, float width) {
    for (std::size_t index = 1; index < path.size(); ++index) {
        addCopper(canvas, strokeBounds(path[index - 1], path[index], width / 2),
                  stroke(path[index - 1], path[index], width / 2));
    }
}

void addVia(Canvas& canvas, Point where, float radius) {
    addCopper(canvas, boundsAround(where.x, where.y, radius, radius), disc(where.x, where.y, radius));
}

void addBus(Canvas& canvas, const std::vector<Point>& path, int traces, float pitch, float width,
            bool viasAtEnds, RandomSource& random) {
    // The traces are centred on the path. Trace i is offset by (i - (traces - 1) / 2) * pitch, so
    // three traces at pitch 3.2 sit at -3.2, 0 and 3.2.
    for (int trace = 0; trace < traces; ++trace) {
        const float offset = (static_cast<float>(trace) - static_cast<float>(traces - 1) / 2) * pitch;
        const std::vector<Point> shifted = offsetPath(path, offset);
        addTrace(canvas, shifted, width);
        // The && skips random.chance when viasAtEnds is false, so that flag changes how many
        // random draws a bus uses, and with it every later draw.
        if (viasAtEnds && random.chance(0.6f)) {
            addVia(canvas, shifted.back());
        }
    }
}

void addRandomBuses(Canvas& canvas, RandomSource& random, int count) {
    static constexpr std::array<Point, 8> directions{{{1, 0},
                                                      {0.7071f, 0.7071f},
                                                      {0, 1},
                                                      {-0.7071f, 0.7071f},
                                                      {-1, 0},
                                                      {-0.7071f, -0.7071f},
                                                      {0, -1},
                                                      {0.7071f, -0.7071f}}};
    for (int bus = 0; bus < count; ++bus) {
        Point position{random.between(100, 580), random.between(20, 430)};
        // A heading index that is doubled always starts on an axis. Each segment then turns it by
        // +45 or -45 degrees, adding 1 or 7 modulo 8.
        int heading = random.below(4) * 2;
        std::vector<Point> path{position};
        const int segments = 2 + random.below(4);
        for (int segment = 0; segment < segments; ++segment) {
            const float length = random.between(12, 70);
            const Point direction = directions[static_cast<std::size_t>(heading)];
            // Clamping keeps points on the board. A segment that hits the limit comes out shorter,
            // or away from its 45 degree direction.
            position = {std::clamp(position.x + direction.x * length, 90.0f, 585.0f),
                        std::clamp(position.y + direction.y * length, 16.0f, 440.0f)};
            path.push_back(position);
            heading = (heading + (random.chance(0.5f) ? 1 : 7)) % 8;
        }
        // Each bus has 1 to 5 traces at pitch 3.2, and 15 percent of buses use the wide 2.4 trace.
        addBus(canvas, path, 1 + random.below(5), 3.2f, random.chance(0.15f) ? 2.4f : 1.1f, true, random);
    }
}

void shadeSolderMask(Canvas& canvas) {
    // relief is the copper map blurred twice, first at radius 2 and then at radius 1, so the mask
    // over a trace rises and falls smoothly instead of stepping.
    std::vector<float> relief = canvas.copper;
    blurInPlace(relief, canvas.width, canvas.height, 2);
    blurInPlace(relief, canvas.width, canvas.height, 1);
    const Colour bareMask{24, 88, 50};
    const Colour maskOverCopper{62, 128, 62};
    // The outer ring of samples is skipped so that index ± 1 and index ± width stay inside the
    // canvas for the central differences below.
    for (int row = 1; row + 1 < canvas.height; ++row) {
        for (int column = 1; column + 1 < canvas.width; ++column) {
            const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(canvas.width) +
                                      static_cast<std::size_t>(column);
            const float coverage = canvas.surface[index];
            // Samples off the board keep the mat and shadow painted earlier.
            if (coverage <= 0) {
                continue;
            }
            const float x = (static_cast<float>(column) + 0.5f) / supersampling;
            const float y = (static_cast<float>(row) + 0.5f) / supersampling;
            const float height = relief[index];
            // Multiplying by supersampling turns the slope per sample into a slope per photo unit.
            const float slopeX = (relief[index + 1] - relief[index - 1]) * 0.5f * supersampling;
            const float slopeY = (relief[index + static_cast<std::size_t>(canvas.width)] -
                                  relief[index - static_cast<std::size_t>(canvas.width)]) *
                                 0.5f * supersampling;
            const float facingLight = 0.55f * slopeX + 0.65f * slopeY;
            const float broad = fractalNoise(x / 110, y / 110, 21, 4);
            const float mottle = fractalNoise(x / 7, y / 7, 22, 3);
            const float weave = std::sin(x * 1.55f) * std::sin(y * 1.55f);
            const float lighting = 0.74f + 0.42f * (1 - 0.55f * x / photoWidth - 0.45f * y / photoHeight) +
                                   0.16f * (broad - 0.5f) + 0.07f * (mottle - 0.5f) + 0.025f * weave +
                                   0.10f * facingLight;
            // The base colour moves towards maskOverCopper as the relief rises, reaching 85
            // percent of the way at relief 1.
            Colour colour = mix(bareMask, maskOverCopper, 0.85f * height) * lighting;
            const float glossX = (x - 440) / 150;
            const float glossY = (y - 120) / 85;
            // A Gaussian highlight centred at (440, 120), stretched 150 wide and 85 high,
            // roughened by the mottle noise.
            const float gloss = std::exp(-(glossX * glossX + glossY * glossY)) * (0.9f + 0.6f * mottle);
            // A second, wider reflection of the room gives the mask its sheen away from the lamp.
            const float wideX = (x - 300) / 320;
            const float wideY = (y - 60) / 220;
            const float wideGloss = std::exp(-(wideX * wideX + wideY * wideY));
            // Slopes that face the light brighten the gloss. The clamp at -0.5 keeps the factor at
            // least 1 - 0.9 = 0.1, so the gloss never subtracts.
            colour = colour + grey((42 * gloss + 10 * wideGloss) * (1 + 1.8f * std::max(facingLight, -0.5f)));
            // Blending by coverage gives anti-aliased board edges and lets the notch show the mat
            // beneath.
            canvas.colours[index] = mix(canvas.colours[index], colour, coverage);
        }
    }
}

void paintBoardEdges(Canvas& canvas) {
    const Colour laminate{150, 160, 110};
    // Thin strips along the milled edges: a lit laminate line along the top, a dark line down the
    // right side, and a duller line along the bottom of the tab.
    paintFlat(
        canvas, {boardArea.left, boardArea.top, boardArea.right, boardArea.top + 2}, 0.3f, 0.35f,
        stroke({boardArea.left + 2, boardArea.top + 0.6f}, {boardArea.right - 2, boardArea.top + 0.6f}, 0.6f),
        laminate);
    paintFlat(canvas, {boardArea.right - 2, boardArea.top, boardArea.right, boardArea.bottom}, 0.3f, 0.45f,
              stroke({boardArea.right - 0.6f, boardArea.top + 2},
                     {boardArea.right - 0.6f, boardArea.bottom - 2}, 0.6f),
              grey(10));
    paintFlat(
        canvas,
        {edgeConnectorTab.left, edgeConnectorTab.bottom - 2, edgeConnectorTab.right, edgeConnectorTab.bottom},
        0.3f, 0.5f,
        stroke({edgeConnectorTab.left + 2, edgeConnectorTab.bottom - 0.7f},
               {edgeConnectorTab.right - 2, edgeConnectorTab.bottom - 0.7f}, 0.7f),
        Colour{120, 125, 80});
}

// Each via is drawn as a dark disc of radius 0.8, then a smaller light disc shifted 0.45 down and
// right; the light disc is painted second, so it lies over the dark one.
void paintViaDimples(Canvas& canvas, const std::vector<Point>& vias) {
    for (Point via : vias) {
        paintFlat(canvas, boundsAround(via.x, via.y, 1.2f, 1.2f), 0.4f, 0.55f, disc(via.x, via.y, 0.8f),
                  Colour{14, 48, 26});
        paintFlat(canvas, boundsAround(via.x + 0.5f, via.y + 0.5f, 1, 1), 0.3f, 0.35f,
                  disc(via.x + 0.45f, via.y + 0.45f, 0.45f), Colour{140, 190, 140});
    }
}

} // namespace photo
