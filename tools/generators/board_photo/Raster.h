// Raster primitives of the generated photographs: colours, a seeded random source and value
// noise, a supersampled canvas, shapes given as signed distances, and the lamp's light and shadows.
//
// A canvas holds supersampling x supersampling samples per photo pixel; every coordinate here is in
// photo pixels. Everything is deterministic, so a generator produces the same bytes on every build.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace photo {

constexpr int supersampling = 3;

struct Colour {
    float red = 0;
    float green = 0;
    float blue = 0;
};

inline Colour operator*(Colour colour, float factor) {
    return {colour.red * factor, colour.green * factor, colour.blue * factor};
}

inline Colour operator+(Colour first, Colour second) {
    return {first.red + second.red, first.green + second.green, first.blue + second.blue};
}

inline Colour mix(Colour from, Colour to, float amount) {
    return from * (1 - amount) + to * amount;
}

inline Colour grey(float level) {
    return {level, level, level};
}

struct Point {
    float x = 0;
    float y = 0;
};

struct Bounds {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

inline Bounds boundsAround(float centreX, float centreY, float halfWidth, float halfHeight) {
    return {centreX - halfWidth, centreY - halfHeight, centreX + halfWidth, centreY + halfHeight};
}

inline float clampUnit(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

inline float smoothStep(float value) {
    const float t = clampUnit(value);
    return t * t * (3 - 2 * t);
}

// A small, portable generator: the standard distributions may differ between library versions,
// which would change the photograph.
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed) : state(seed) {}

    std::uint64_t next() {
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t mixed = state;
        mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ULL;
        mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBULL;
        return mixed ^ (mixed >> 31);
    }

    float uniform() { return static_cast<float>(next() >> 40) / static_cast<float>(1ULL << 24); }
    float between(float low, float high) { return low + (high - low) * uniform(); }
    int below(int limit) { return static_cast<int>(next() % static_cast<std::uint64_t>(limit)); }
    bool chance(float probability) { return uniform() < probability; }

    // Sum of uniforms: close enough to a bell curve for sensor noise.
    float bell() { return (uniform() + uniform() + uniform() + uniform() - 2.0f) * 1.732f; }

private:
    std::uint64_t state;
};

inline std::uint32_t hashLattice(int x, int y, std::uint32_t seed) {
    std::uint32_t hash = static_cast<std::uint32_t>(x) * 374761393u +
                         static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    hash = (hash ^ (hash >> 13)) * 1274126177u;
    return hash ^ (hash >> 16);
}

inline float latticeValue(int x, int y, std::uint32_t seed) {
    return static_cast<float>(hashLattice(x, y, seed) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

inline float smoothNoise(float x, float y, std::uint32_t seed) {
    const float cellX = std::floor(x);
    const float cellY = std::floor(y);
    const int column = static_cast<int>(cellX);
    const int row = static_cast<int>(cellY);
    const float blendX = smoothStep(x - cellX);
    const float blendY = smoothStep(y - cellY);
    const float top =
        latticeValue(column, row, seed) * (1 - blendX) + latticeValue(column + 1, row, seed) * blendX;
    const float bottom =
        latticeValue(column, row + 1, seed) * (1 - blendX) + latticeValue(column + 1, row + 1, seed) * blendX;
    return top * (1 - blendY) + bottom * blendY;
}

inline float fractalNoise(float x, float y, std::uint32_t seed, int octaves) {
    float total = 0;
    float amplitude = 1;
    float amplitudeSum = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        total += amplitude * smoothNoise(x, y, seed + static_cast<std::uint32_t>(octave) * 101u);
        amplitudeSum += amplitude;
        amplitude *= 0.5f;
        x *= 2.03f;
        y *= 2.03f;
    }
    return total / amplitudeSum;
}

// Per-sample grain in -0.5..0.5, fixed to the supersampled grid.
inline float grainAt(float x, float y, std::uint32_t seed) {
    return latticeValue(static_cast<int>(x * supersampling), static_cast<int>(y * supersampling), seed) -
           0.5f;
}

class Canvas {
public:
    Canvas(int photoWidth, int photoHeight)
        : width(photoWidth * supersampling), height(photoHeight * supersampling),
          colours(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
          copper(colours.size(), 0.0f), surface(colours.size(), 0.0f), ink(colours.size(), 0.0f) {}

    int width;
    int height;
    std::vector<Colour> colours;
    // Copper under the solder mask; it lifts and lightens the mask.
    std::vector<float> copper;
    // How much of each sample is bare board (solder mask) rather than background.
    std::vector<float> surface;
    // Coverage of the print currently being laid down (silkscreen or chip marking).
    std::vector<float> ink;
};

// Calls action(index, x, y, coverage) for every sample the shape covers, with x and y in photo
// pixels. The shape is given as a signed distance (negative inside); softness widens its edge.
template <typename Distance, typename Action>
void forEachCoveredSample(const Canvas& canvas, Bounds bounds, float softness, Distance distanceAt,
                          Action action) {
    const float edge = std::max(softness, 1.0f / supersampling);
    const float margin = edge + 1.0f;
    const int firstColumn = std::max(0, static_cast<int>(std::floor((bounds.left - margin) * supersampling)));
    const int lastColumn =
        std::min(canvas.width - 1, static_cast<int>(std::ceil((bounds.right + margin) * supersampling)));
    const int firstRow = std::max(0, static_cast<int>(std::floor((bounds.top - margin) * supersampling)));
    const int lastRow =
        std::min(canvas.height - 1, static_cast<int>(std::ceil((bounds.bottom + margin) * supersampling)));
    for (int row = firstRow; row <= lastRow; ++row) {
        const float y = (static_cast<float>(row) + 0.5f) / supersampling;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const float x = (static_cast<float>(column) + 0.5f) / supersampling;
            const float coverage = smoothStep(0.5f - distanceAt(x, y) / edge);
            if (coverage > 0) {
                action(static_cast<std::size_t>(row) * static_cast<std::size_t>(canvas.width) +
                           static_cast<std::size_t>(column),
                       x, y, coverage);
            }
        }
    }
}

template <typename Distance, typename Shade>
void paint(Canvas& canvas, Bounds bounds, float softness, float opacity, Distance distanceAt, Shade shadeAt) {
    forEachCoveredSample(
        canvas, bounds, softness, distanceAt, [&](std::size_t index, float x, float y, float coverage) {
            canvas.colours[index] = mix(canvas.colours[index], shadeAt(x, y), coverage * opacity);
        });
}

template <typename Distance>
void paintFlat(Canvas& canvas, Bounds bounds, float softness, float opacity, Distance distanceAt,
               Colour colour) {
    paint(canvas, bounds, softness, opacity, distanceAt, [colour](float, float) { return colour; });
}

template <typename Distance> void addInk(Canvas& canvas, Bounds bounds, float softness, Distance distanceAt) {
    forEachCoveredSample(canvas, bounds, softness, distanceAt,
                         [&](std::size_t index, float, float, float coverage) {
                             canvas.ink[index] = std::max(canvas.ink[index], coverage);
                         });
}

template <typename Distance> void addCopper(Canvas& canvas, Bounds bounds, Distance distanceAt) {
    forEachCoveredSample(canvas, bounds, 0, distanceAt, [&](std::size_t index, float, float, float coverage) {
        canvas.copper[index] = std::max(canvas.copper[index], coverage);
    });
}

// Lays the accumulated ink down in one colour. Printing it in one pass keeps overlapping strokes
// from doubling up; the texture imitates the uneven density of screen-printed ink.
inline void applyInk(Canvas& canvas, Colour colour, float opacity, float texture, std::uint32_t seed) {
    for (int row = 0; row < canvas.height; ++row) {
        for (int column = 0; column < canvas.width; ++column) {
            const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(canvas.width) +
                                      static_cast<std::size_t>(column);
            const float coverage = canvas.ink[index];
            if (coverage <= 0) {
                continue;
            }
            const float x = (static_cast<float>(column) + 0.5f) / supersampling;
            const float y = (static_cast<float>(row) + 0.5f) / supersampling;
            const float density = 1 - texture * smoothNoise(x * 1.7f, y * 1.7f, seed);
            canvas.colours[index] = mix(canvas.colours[index], colour, coverage * opacity * density);
            canvas.ink[index] = 0;
        }
    }
}

inline auto roundedBox(float centreX, float centreY, float halfWidth, float halfHeight, float radius) {
    return [=](float x, float y) {
        const float overX = std::fabs(x - centreX) - halfWidth + radius;
        const float overY = std::fabs(y - centreY) - halfHeight + radius;
        const float outside = std::hypot(std::max(overX, 0.0f), std::max(overY, 0.0f));
        const float inside = std::min(std::max(overX, overY), 0.0f);
        return outside + inside - radius;
    };
}

inline auto disc(float centreX, float centreY, float radius) {
    return [=](float x, float y) {
        return std::hypot(x - centreX, y - centreY) - radius;
    };
}

inline auto ring(float centreX, float centreY, float radius, float halfThickness) {
    return [=](float x, float y) {
        return std::fabs(std::hypot(x - centreX, y - centreY) - radius) - halfThickness;
    };
}

inline auto boxOutline(float centreX, float centreY, float halfWidth, float halfHeight, float halfThickness) {
    return [=](float x, float y) {
        return std::fabs(roundedBox(centreX, centreY, halfWidth, halfHeight, 0)(x, y)) - halfThickness;
    };
}

inline auto stroke(Point from, Point to, float halfWidth) {
    return [=](float x, float y) {
        const float alongX = to.x - from.x;
        const float alongY = to.y - from.y;
        const float lengthSquared = std::max(alongX * alongX + alongY * alongY, 1e-6f);
        const float t = clampUnit(((x - from.x) * alongX + (y - from.y) * alongY) / lengthSquared);
        return std::hypot(x - from.x - t * alongX, y - from.y - t * alongY) - halfWidth;
    };
}

inline Bounds strokeBounds(Point from, Point to, float halfWidth) {
    return {std::min(from.x, to.x) - halfWidth, std::min(from.y, to.y) - halfWidth,
            std::max(from.x, to.x) + halfWidth, std::max(from.y, to.y) + halfWidth};
}

// Lambert shading plus a tight highlight for a dome-shaped object (solder joint, can top).
inline float domeLight(float x, float y, float centreX, float centreY, float radius, float shininess,
                float* specular) {
    const float normalX = (x - centreX) / radius;
    const float normalY = (y - centreY) / radius;
    const float normalZ = std::sqrt(std::max(0.0f, 1 - normalX * normalX - normalY * normalY));
    const float diffuse = std::max(0.0f, -0.45f * normalX - 0.55f * normalY + 0.70f * normalZ);
    // Halfway vector between the upper-left light and a viewer straight above.
    const float halfX = -0.26f;
    const float halfY = -0.32f;
    const float halfZ = 0.91f;
    const float facing = std::max(0.0f, normalX * halfX + normalY * halfY + normalZ * halfZ);
    *specular = std::pow(facing, shininess);
    return diffuse;
}

// Light comes from the upper left, so everything standing on the board throws its shadow to the
// lower right; taller parts throw longer and softer shadows.
inline void castShadow(Canvas& canvas, float centreX, float centreY, float halfWidth, float halfHeight, float radius,
                float height, float darkness = 0.55f) {
    const float shiftedX = centreX + height * 0.75f;
    const float shiftedY = centreY + height * 0.95f;
    const float softness = 0.6f + height * 0.8f;
    paintFlat(canvas, boundsAround(shiftedX, shiftedY, halfWidth + softness, halfHeight + softness), softness,
              darkness, roundedBox(shiftedX, shiftedY, halfWidth, halfHeight, radius), grey(0));
}

inline void castRoundShadow(Canvas& canvas, float centreX, float centreY, float radius, float height,
                     float darkness = 0.55f) {
    const float shiftedX = centreX + height * 0.75f;
    const float shiftedY = centreY + height * 0.95f;
    const float softness = 0.6f + height * 0.8f;
    paintFlat(canvas, boundsAround(shiftedX, shiftedY, radius + softness, radius + softness), softness,
              darkness, disc(shiftedX, shiftedY, radius), grey(0));
}

} // namespace photo
