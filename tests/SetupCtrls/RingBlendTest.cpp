#include "SetupCtrls/RingBlend.h"

#include "support/BitmapSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A 65 x 65 bitmap spans u = x / 32 - 1 exactly, so the hand calculations below need no rounding
// until the final blend. Base 100 in every channel; yellow ring (255, 255, 0).
TEST(BlendRing, HandWorkedPixelsOfA65PixelYellowRing) {
    struct Case {
        const char* name;
        float opacity;
        bool whiteCore;
        int x, y;
        TColor expected;
    };
    const Case cases[] = {
        // Centre, d = 0: inner disc, a = 0.16 * 0.5 = 0.08; 100 * 0.92 + 255 * 0.08 = 112.4; blue 92.
        {"idle centre", 0.5f, false, 32, 32, RGB(112, 112, 92)},
        // u = 0.75, d = 0.5625 < 0.5929: still the inner disc.
        {"idle inner disc edge", 0.5f, false, 56, 32, RGB(112, 112, 92)},
        // u = 0.78125, r = 0.78125, w = 1 - 8 * 0.09375 = 0.25, a = 0.125:
        // 87.5 + 31.875 = 119.375; blue 87.5 goes to the even 88.
        {"idle ring foot", 0.5f, false, 57, 32, RGB(119, 119, 88)},
        // u = 0.84375, w = 1 - 8 * 0.03125 = 0.75, a = 0.375: 62.5 + 95.625 = 158.125; blue 62.5 goes
        // to the even 62.
        {"idle ring inner slope", 0.5f, false, 59, 32, RGB(158, 158, 62)},
        // u = 0.875, w = 1, a = 0.5: 50 + 127.5 = 177.5 goes to the even 178; blue 50.
        {"idle ring peak", 0.5f, false, 60, 32, RGB(178, 178, 50)},
        // The same by symmetry above the centre: v = -0.875.
        {"idle ring peak above", 0.5f, false, 32, 4, RGB(178, 178, 50)},
        // u = 0.96875, w = 1 - 8 * 0.09375 = 0.25 as at the foot.
        {"idle ring outer slope", 0.5f, false, 63, 32, RGB(119, 119, 88)},
        // u = 1, d = 1: on the ellipse itself, left as it was.
        {"idle right edge", 0.5f, false, 64, 32, Photo},
        {"idle corner", 0.5f, false, 0, 0, Photo},
        // a = 0.75 at the peak: 25 + 191.25 = 216.25; blue 25.
        {"lit ring peak", 0.75f, false, 60, 32, RGB(216, 216, 25)},
        // Inner disc at 16 % of 0.75 = 0.12: 88 + 30.6 = 118.6; blue 88.
        {"lit centre", 0.75f, false, 32, 32, RGB(119, 119, 88)},
        // Without the white core full opacity gives pure yellow at the peak.
        {"full opacity peak without core", 1.0f, false, 60, 32, RGB(255, 255, 0)},
        // Bright: w = 2 at the peak, so the base turns white and w = 0: pure white.
        {"bright ring peak", 1.0f, true, 60, 32, RGB(255, 255, 255)},
        // u = 0.84375, w = 0.75, doubled 1.5: white base, w = 0.5: blue 127.5 goes to the even 128.
        {"bright inside the core", 1.0f, true, 59, 32, RGB(255, 255, 128)},
        // u = 0.8125 and u = 0.9375: w = 0.5, doubled exactly 1: full colour, no white.
        {"bright core inner rim", 1.0f, true, 58, 32, RGB(255, 255, 0)},
        {"bright core outer rim", 1.0f, true, 62, 32, RGB(255, 255, 0)},
        // The inner disc gets no white core: 100 * 0.84 + 255 * 0.16 = 124.8; blue 84.
        {"bright centre", 1.0f, true, 32, 32, RGB(125, 125, 84)},
        // Either side of the disc's rim at r = 0.77 (d = 0.5929, or 607.1 / 1024 here).
        // (52, 46): u = 20 / 32, v = 14 / 32, d = 596 / 1024 = 0.58203: inside, tinted as the centre.
        {"idle just inside the disc", 0.5f, false, 52, 46, RGB(112, 112, 92)},
        {"bright just inside the disc", 1.0f, true, 52, 46, RGB(125, 125, 84)},
        // (55, 41): u = 23 / 32, v = 9 / 32, d = 610 / 1024 = 0.59570, r = 0.77182,
        // w = 1 - 8 * 0.10318 = 0.17454. Idle a = 0.08727: 91.27 + 22.25 = 113.53; blue 91.27.
        {"idle just past the disc", 0.5f, false, 55, 41, RGB(114, 114, 91)},
        // Bright: w doubled to 0.34909, no white: 65.09 + 89.02 = 154.11; blue 65.09.
        {"bright just past the disc", 1.0f, true, 55, 41, RGB(154, 154, 65)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bitmap;
        fillBitmap(bitmap, 65, 65, Photo);
        BlendRing(bitmap, clYellow, c.opacity, c.whiteCore);
        EXPECT_EQ(describe(pixelOf(bitmap, c.x, c.y)), describe(c.expected));
    }
}

TEST(BlendRing, FourthByteOfEveryPixelStaysOpaque) {
    TBitmap bitmap;
    fillBitmap(bitmap, 65, 65, Photo);
    BlendRing(bitmap, clYellow, 1.0f, true);
    for (int y = 0; y < 65; ++y) {
        for (int x = 0; x < 65; ++x)
            ASSERT_EQ(bitmap.ScanLine(y)[4 * x + 3], 255) << x << "," << y;
    }
}

// With 65 pixels the scale 2 / 64 is exact, so the ring mirrors exactly about both axes.
TEST(BlendRing, SquareRingMirrorsExactlyAboutBothAxes) {
    for (bool whiteCore : {false, true}) {
        SCOPED_TRACE(whiteCore ? "white core" : "plain");
        TBitmap bitmap;
        fillBitmap(bitmap, 65, 65, Photo);
        BlendRing(bitmap, clYellow, whiteCore ? 1.0f : 0.5f, whiteCore);
        for (int y = 0; y < 65; ++y) {
            for (int x = 0; x < 65; ++x) {
                ASSERT_EQ(pixelOf(bitmap, x, y), pixelOf(bitmap, 64 - x, y)) << x << "," << y;
                ASSERT_EQ(pixelOf(bitmap, x, y), pixelOf(bitmap, x, 64 - y)) << x << "," << y;
                ASSERT_EQ(pixelOf(bitmap, x, y), pixelOf(bitmap, y, x)) << x << "," << y;
            }
        }
    }
}

// Whether every channel of the two colours differs by at most one level.
bool nearlyEqual(TColor a, TColor b) {
    auto close = [](int p, int q) {
        return std::abs(p - q) <= 1;
    };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
           close(GetBValue(a), GetBValue(b));
}

// The board definition's circle is 33 x 73: a tall ellipse. Across its width the scale 2 / 32 is
// exact in single precision, so left and right mirror each other exactly; down its height 2 / 72 is
// not, so v at row y and at row 72 - y may differ in their last bit and a channel by one level.
TEST(BlendRing, TallEllipseTouchesAllFourSidesAndIsSymmetric) {
    const int width = 33, height = 73;
    struct Look {
        const char* name;
        float opacity;
        bool whiteCore;
    };
    for (const Look& look :
         {Look{"idle", 0.5f, false}, Look{"lit", 0.75f, false}, Look{"bright", 1.0f, true}}) {
        SCOPED_TRACE(look.name);
        TBitmap bitmap;
        fillBitmap(bitmap, width, height, Photo);
        BlendRing(bitmap, clYellow, look.opacity, look.whiteCore);

        TRect changed{width, height, -1, -1};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                TColor pixel = pixelOf(bitmap, x, y);
                ASSERT_EQ(pixel, pixelOf(bitmap, width - 1 - x, y)) << x << "," << y;
                ASSERT_TRUE(nearlyEqual(pixel, pixelOf(bitmap, x, height - 1 - y))) << x << "," << y;
                if (pixel != Photo) {
                    changed.Left = std::min(changed.Left, x);
                    changed.Top = std::min(changed.Top, y);
                    changed.Right = std::max(changed.Right, x + 1);
                    changed.Bottom = std::max(changed.Bottom, y + 1);
                }
            }
        }
        // The outermost rows and columns lie on or outside the ellipse; the ring reaches the pixels
        // next to them on all four sides.
        EXPECT_EQ(changed, Rect(1, 1, width - 1, height - 1));
        for (TPoint corner : {TPoint{1, 1}, TPoint{3, 6}, TPoint{31, 71}})
            EXPECT_EQ(pixelOf(bitmap, corner.X, corner.Y), Photo) << corner.X << "," << corner.Y;
    }

    TBitmap idle;
    fillBitmap(idle, width, height, Photo);
    BlendRing(idle, clYellow, 0.5f, false);
    // Middle row, column 1: u = 1 * 2 / 32 - 1 = -0.9375, v = 0: w = 0.5, a = 0.25:
    // 75 + 63.75 = 138.75; blue 75.
    EXPECT_EQ(describe(pixelOf(idle, 1, 36)), describe(RGB(139, 139, 75)));
    // Middle column, row 1: v = 2 / 72 - 1 = -0.97222, w = 1 - 8 * 0.09722 = 0.22222, a = 0.11111:
    // 88.889 + 28.333 = 117.22; blue 88.889.
    EXPECT_EQ(describe(pixelOf(idle, 16, 1)), describe(RGB(117, 117, 89)));
    EXPECT_EQ(describe(pixelOf(idle, 16, 36)), describe(RGB(112, 112, 92)));

    // Lit look, middle column, row 3. Exactly, v = 3 / 36 - 1 = -11/12, w = 1 - 8 * (11/12 - 7/8) = 2/3,
    // a = 0.5, and 50 + 127.5 = 177.5 would go to 178. In single precision 2 / 72 rounds up to
    // 0.027777778, so |v| = 0.91666669, w = 0.66666651, a = 0.49999988, and the sum 177.49998 gives 177.
    TBitmap lit;
    fillBitmap(lit, width, height, Photo);
    BlendRing(lit, clYellow, 0.75f, false);
    EXPECT_EQ(describe(pixelOf(lit, 16, 3)), describe(RGB(177, 177, 50)));
}

TEST(BlendRing, LeavesBitmapsNarrowerOrLowerThanTwoPixelsUnchanged) {
    struct Size {
        int width, height;
    };
    for (Size size : {Size{1, 9}, Size{9, 1}, Size{1, 1}, Size{0, 0}, Size{2, 2}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        TBitmap bitmap;
        fillBitmap(bitmap, size.width, size.height, Photo);
        BlendRing(bitmap, clYellow, 1.0f, true);
        ASSERT_EQ(bitmap.Width(), size.width);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x)
                EXPECT_EQ(pixelOf(bitmap, x, y), Photo) << x << "," << y;
        }
    }
}

} // namespace
