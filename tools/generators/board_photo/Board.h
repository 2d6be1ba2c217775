// The card's board: where it lies in the photograph, the mat under it, and its copper and solder
// mask. Copper is collected on the canvas (traces, buses, vias) and shows once shadeSolderMask
// lays the mask over it.
#pragma once

#include "Raster.h"

#include <vector>

namespace photo {

// The photograph's size in pixels.
constexpr int photoWidth = 600;
constexpr int photoHeight = 495;

constexpr Bounds boardArea{12, 8, 594, 449};
constexpr Bounds edgeConnectorTab{196, 440, 490, 485};
constexpr float keyNotchLeft = 430;
constexpr float keyNotchRight = 438;
constexpr float keyNotchTop = 463;

// The dark textile mat the card is photographed on.
Colour backgroundAt(float x, float y);
void paintBackground(Canvas& canvas);

// The card rests on spacers a few millimetres above the mat, so its shadow is wide and soft.
void paintBoardShadow(Canvas& canvas);
// Marks which samples are board (mask) rather than mat, the key notch cut out of the tab.
void markBoardSurface(Canvas& canvas);

// Copper under the mask: a trace along a path, a via, a bus of traces pitch apart.
void addTrace(Canvas& canvas, const std::vector<Point>& path, float width);
void addVia(Canvas& canvas, Point where, float radius = 1.9f);
void addBus(Canvas& canvas, const std::vector<Point>& path, int traces, float pitch, float width,
            bool viasAtEnds, RandomSource& random);
// Random buses in 45 degree steps fill the free areas the way autorouted signals do.
void addRandomBuses(Canvas& canvas, RandomSource& random, int count);

// Glossy solder mask over copper: the mask is lighter where copper lies under it, its surface
// follows the copper relief, and the lamp leaves a broad soft reflection on it.
void shadeSolderMask(Canvas& canvas);

// The milled edge of the laminate catches light along the top and left sides.
void paintBoardEdges(Canvas& canvas);

// Tented vias show as a small dimple in the mask.
void paintViaDimples(Canvas& canvas, const std::vector<Point>& vias);

} // namespace photo
