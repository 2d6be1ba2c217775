#include "RingBlend.h"

#include <cmath>
#include <cstdint>

namespace {

// Below this squared radius (a radius of 0.77) lies the inner disc with its constant faint tint.
constexpr float InnerDiscLimit = 0.5929f;
constexpr float InnerDiscWeight = 0.16f;
constexpr float RingPeakRadius = 0.875f;

// The looks are computed step by step in single precision so that they come out the same on every
// machine; a fused multiply-add, which compilers may otherwise use where the processor has one,
// would skip a rounding step.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#define SINGLE_PRECISION_STEPS
#else
#define SINGLE_PRECISION_STEPS __attribute__((optimize("fp-contract=off")))
#endif

// The nearest integer to base * keep + ring * share, a half going to the even neighbour under the
// default rounding mode.
SINGLE_PRECISION_STEPS uint8_t BlendChannel(uint8_t base, float ring, float share, float keep) {
    const float kept = static_cast<float>(base) * keep;
    const float added = ring * share;
    return static_cast<uint8_t>(std::nearbyint(kept + added));
}

} // namespace

SINGLE_PRECISION_STEPS void BlendRing(TBitmap& bitmap, TColor color, float opacity, bool whiteCore) {
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    // The scale factors divide by width - 1 and height - 1.
    if (width < 2 || height < 2)
        return;
    const TColor rgb = ColorToRGB(color);
    const float ringRed = GetRValue(rgb);
    const float ringGreen = GetGValue(rgb);
    const float ringBlue = GetBValue(rgb);
    const float scaleX = 2.0f / static_cast<float>(width - 1);
    const float scaleY = 2.0f / static_cast<float>(height - 1);
    for (int y = 0; y < height; ++y) {
        uint8_t* pixel = bitmap.ScanLine(y);
        const float v = static_cast<float>(y) * scaleY - 1.0f;
        const float vSquared = v * v;
        for (int x = 0; x < width; ++x, pixel += 4) {
            const float u = static_cast<float>(x) * scaleX - 1.0f;
            const float distance = u * u + vSquared;
            if (distance >= 1.0f)
                continue;
            float weight = InnerDiscWeight;
            if (distance >= InnerDiscLimit) {
                const float radius = std::sqrt(distance);
                weight = 1.0f - 8.0f * std::fabs(radius - RingPeakRadius);
                if (whiteCore) {
                    weight = 2.0f * weight;
                    if (weight > 1.0f) {
                        // The fourth byte stays as it was: the platform's 32-bit bitmaps need it at
                        // 255 for an opaque pixel.
                        pixel[0] = pixel[1] = pixel[2] = 255;
                        weight = 2.0f - weight;
                    }
                }
            }
            const float share = weight * opacity;
            const float keep = 1.0f - share;
            pixel[0] = BlendChannel(pixel[0], ringBlue, share, keep);
            pixel[1] = BlendChannel(pixel[1], ringGreen, share, keep);
            pixel[2] = BlendChannel(pixel[2], ringRed, share, keep);
        }
    }
}
