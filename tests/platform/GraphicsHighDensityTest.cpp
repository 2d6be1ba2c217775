// A canvas on a surface with more device pixels than logical ones, as a back buffer is on a
// high-density screen: logical coordinates for drawing, device pixels for pictures and copies.
#include "platform/Graphics.h"

#include <QImage>

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

// A 400 x 330 logical surface, white, at the given pixel ratio.
struct Surface : TBitmap {
    explicit Surface(double ratio) { SetLogicalSize(400, 330, ratio); }
};

// The device pixels of the surface that are not white.
std::set<std::pair<int, int>> paintedPixels(const QImage& image) {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                pixels.insert({x, y});
    return pixels;
}

std::set<std::pair<int, int>> pixelsOf(const TRect& rect) {
    std::set<std::pair<int, int>> pixels;
    for (int y = rect.Top; y < rect.Bottom; ++y)
        for (int x = rect.Left; x < rect.Right; ++x)
            pixels.insert({x, y});
    return pixels;
}

TEST(HighDensityCanvas, TheBufferHasTheDevicePixelsOfItsLogicalSize) {
    struct Case {
        double ratio;
        int width, height;
    };
    for (Case c : {Case{1.0, 400, 330}, Case{1.5, 600, 495}, Case{1.25, 500, 413}, Case{2.0, 800, 660}}) {
        SCOPED_TRACE(c.ratio);
        Surface surface(c.ratio);
        EXPECT_EQ(surface.Width(), c.width);
        EXPECT_EQ(surface.Height(), c.height);
        EXPECT_EQ(surface.DevicePixelRatio(), c.ratio);
        EXPECT_EQ(surface.Canvas().ClipRect(), Rect(0, 0, 400, 330));
    }
}

// A logical edge x lies on device edge floor(x * ratio + 0.5). The canvas's own pixel work (a
// block copy) and Qt's fill of the same logical rectangle must cover the very same pixels, or a
// circle's look would sit a pixel off what its parent drew.
TEST(HighDensityCanvas, BlockCopiesCoverThePixelsQtFillsForTheSameRectangle) {
    struct Case {
        double ratio;
        TRect logical;
        TRect device; // worked out by hand
    };
    const Case cases[] = {
        {1.0, Rect(240, 152, 273, 225), Rect(240, 152, 273, 225)},
        {1.5, Rect(240, 152, 273, 225), Rect(360, 228, 410, 338)}, // 409.5 and 337.5 round up
        {1.5, Rect(241, 153, 274, 226), Rect(362, 230, 411, 339)}, // 361.5 rounds up, 411 exact
        {1.25, Rect(241, 153, 274, 226), Rect(301, 191, 343, 283)},
        {1.75, Rect(3, 5, 36, 78), Rect(5, 9, 63, 137)},
        {2.0, Rect(240, 152, 273, 225), Rect(480, 304, 546, 450)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "ratio " << c.ratio << ", rect " << c.logical.Left << "," << c.logical.Top);
        Surface filled(c.ratio);
        filled.Canvas().Brush.Color = clRed;
        filled.Canvas().FillRect(c.logical);

        Surface copied(c.ratio);
        TBitmap block;
        block.SetSize(c.device.Width(), c.device.Height());
        block.Canvas().Brush.Color = clBlue;
        block.Canvas().FillRect(Rect(0, 0, block.Width(), block.Height()));
        copied.Canvas().CopyRect(c.logical, block.Canvas(), Rect(0, 0, block.Width(), block.Height()));

        EXPECT_EQ(filled.Canvas().DeviceRect(c.logical), c.device);
        EXPECT_EQ(paintedPixels(filled.Image()), pixelsOf(c.device));
        EXPECT_EQ(paintedPixels(copied.Image()), pixelsOf(c.device));
    }
}

// A picture with as many pixels as the surface gives its rectangle is shown pixel for pixel: the
// 600 x 495 photograph on a 400 x 330 board at ratio 1.5 keeps every one of its pixels.
TEST(HighDensityCanvas, APictureWithTheRectanglesDevicePixelsIsDrawnPixelForPixel) {
    TBitmap picture;
    picture.SetSize(600, 495);
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t* pixel = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x, pixel += 4) {
            // Neighbouring pixels differ sharply, so any resampling shows.
            pixel[0] = static_cast<uint8_t>((x + y) % 2 == 0 ? 0 : 255);
            pixel[1] = static_cast<uint8_t>(x * 7 + y * 13);
            pixel[2] = static_cast<uint8_t>(x ^ y);
            pixel[3] = 255;
        }
    }
    Surface surface(1.5);
    surface.Canvas().StretchDraw(Rect(0, 0, 400, 330), picture);
    int differing = 0;
    for (int y = 0; y < 495; ++y)
        for (int x = 0; x < 600; ++x)
            differing += surface.Image().pixel(x, y) != picture.Image().pixel(x, y);
    EXPECT_EQ(differing, 0);
}

// Through a graphic child's canvas (origin and clip at the child) a copy still lands on the
// child's device pixels and never outside its clip.
TEST(HighDensityCanvas, AChildsCanvasCopiesOnlyInsideItsClip) {
    Surface surface(1.5);
    TCanvas child(&surface.Image(), {240, 152}, Rect(240, 152, 273, 225));
    TBitmap block;
    block.SetSize(80, 130);
    block.Canvas().Brush.Color = clBlue;
    block.Canvas().FillRect(Rect(0, 0, 80, 130));
    // Asked to copy more than the child covers: the clip keeps it to the child's pixels.
    child.CopyRect(Rect(-5, -5, 48, 82), block.Canvas(), Rect(0, 0, 80, 130));
    EXPECT_EQ(paintedPixels(surface.Image()), pixelsOf(Rect(360, 228, 410, 338)));
}

// A logical pixel is the block of device pixels it covers: writing fills the block, reading
// gives its top-left pixel.
TEST(HighDensityCanvas, SetPixelFillsTheDevicePixelsOfOneLogicalPixel) {
    struct Case {
        int x, y;
        TRect device;
    };
    for (Case c :
         {Case{1, 1, Rect(2, 2, 3, 3)}, Case{2, 1, Rect(3, 2, 5, 3)}, Case{2, 2, Rect(3, 3, 5, 5)}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Surface surface(1.5);
        surface.Canvas().SetPixel(c.x, c.y, clRed);
        EXPECT_EQ(paintedPixels(surface.Image()), pixelsOf(c.device));
        EXPECT_EQ(surface.Canvas().Pixel(c.x, c.y), clRed);
        EXPECT_EQ(surface.Canvas().Pixel(c.x + 1, c.y + 1), clWhite);
    }
}

} // namespace
