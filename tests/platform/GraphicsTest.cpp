/*
 * Pins down, pixel by pixel, how TCanvas draws into a bitmap: which pixels the outline and fill of
 * rectangles, ellipses and round rectangles cover, that figures are mirror-symmetric and
 * unantialiased, how SetPixel and Pixel store and read colours, and how CopyRect copies, clips,
 * scales and handles overlap. Most tests draw on a Surface, a white bitmap with a red pen and a
 * blue brush, and check chosen pixels through expectPixels. Canvases built with an origin and a
 * clip stand for what a graphic control gets. The later tests check that nothing lands outside
 * that clip, including in a parent's back buffer.
 */
#include "platform/Controls.h"
#include "platform/Graphics.h"

#include <QImage>

#include <gtest/gtest.h>

#include <set>

namespace {

// Distinct pen and brush colours let every check tell the outline from the fill and from the white
// background.
constexpr TColor penColor = clRed;
constexpr TColor brushColor = clBlue;

// One expected colour at one bitmap pixel, as expectPixels checks it.
struct Point {
    int X;
    int Y;
    TColor Expected;
};

// A white bitmap whose canvas draws with a red pen and a blue brush.
struct Surface {
    // The 20 x 20 default covers every coordinate the small figures use; the symmetry test asks
    // for 80 x 80 to fit its largest box.
    explicit Surface(int width = 20, int height = 20) {
        bitmap.SetSize(width, height);
        bitmap.Canvas().Pen.Color = penColor;
        bitmap.Canvas().Brush.Color = brushColor;
    }
    TCanvas& canvas() { return bitmap.Canvas(); }
    // Reads through the canvas, so a point off the bitmap yields clNone instead of failing, as the
    // SetPixel test checks.
    TColor at(int x, int y) { return bitmap.Canvas().Pixel(x, y); }
    TBitmap bitmap;
};

// Checks every point rather than stopping at the first mismatch, and the trace names each pixel
// that failed.
void expectPixels(Surface& surface, const std::vector<Point>& points) {
    for (const Point& point : points) {
        SCOPED_TRACE(testing::Message() << "pixel (" << point.X << ", " << point.Y << ")");
        EXPECT_EQ(surface.at(point.X, point.Y), point.Expected);
    }
}

// A bitmap whose every pixel has its own colour: red = 10 x, green = 10 y, blue 7.
void fillPattern(TBitmap& bitmap) {
    // Pixel (x, y) reads back as RGB(10x, 10y, 7), so a copied pixel tells where it came from; for
    // example, source (4, 2) is RGB(40, 20, 7). In the 10 x 10 sources each channel stays at most
    // 90.
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x)
            bitmap.Canvas().SetPixel(x, y, RGB(10 * x, 10 * y, 7));
    }
}

TEST(Canvas, RectangleWithPenOutlinesItsOutermostPixelsAndLeavesRightAndBottomEdgesOut) {
    Surface surface;
    // Rectangle(2, 3, 8, 9) spans columns 2 to 7 and rows 3 to 8. The pen takes those outermost
    // pixels, the brush fills the inside, and column 8 and row 9 stay white.
    surface.canvas().Rectangle(2, 3, 8, 9);
    expectPixels(surface, {{2, 3, penColor},
                           {7, 3, penColor},
                           {2, 8, penColor},
                           {7, 8, penColor},
                           {5, 3, penColor},
                           {2, 6, penColor},
                           {7, 6, penColor},
                           {5, 8, penColor},
                           {3, 4, brushColor},
                           {6, 7, brushColor},
                           {5, 5, brushColor},
                           {8, 5, clWhite},
                           {5, 9, clWhite},
                           {8, 9, clWhite},
                           {1, 5, clWhite},
                           {5, 2, clWhite}});
}

TEST(Canvas, RectangleWithoutPenFillsTheWholeBoxOnly) {
    Surface surface;
    surface.canvas().Pen.Style = psClear;
    // Without a pen the brush alone covers the same 6 x 7 box up to its outermost pixels, and
    // still stops before column 8 and row 9.
    surface.canvas().Rectangle(2, 3, 8, 9);
    expectPixels(surface, {{2, 3, brushColor},
                           {7, 3, brushColor},
                           {2, 8, brushColor},
                           {7, 8, brushColor},
                           {5, 5, brushColor},
                           {8, 5, clWhite},
                           {5, 9, clWhite},
                           {1, 5, clWhite},
                           {5, 2, clWhite}});
}

TEST(Canvas, RectangleWithClearBrushDrawsTheOutlineOnly) {
    Surface surface;
    surface.canvas().Brush.Style = bsClear;
    surface.canvas().Rectangle(2, 3, 8, 9);
    // A clear brush leaves the inside white, so only the outline pixels change.
    expectPixels(surface, {{2, 3, penColor}, {7, 8, penColor}, {5, 5, clWhite}, {3, 4, clWhite}});
}

TEST(Canvas, EllipseTouchesTheMiddleOfEachSideOfItsBoxAndNotTheCorners) {
    // An 11 x 11 box has a middle pixel on each side: column and row 5.
    Surface surface;
    surface.canvas().Ellipse(0, 0, 11, 11);
    // The four box corners stay white because the curve cuts them off, while column 11 and row 11
    // lie outside the box.
    expectPixels(surface, {{0, 5, penColor},
                           {10, 5, penColor},
                           {5, 0, penColor},
                           {5, 10, penColor},
                           {5, 5, brushColor},
                           {2, 5, brushColor},
                           {11, 5, clWhite},
                           {5, 11, clWhite},
                           {0, 0, clWhite},
                           {10, 0, clWhite},
                           {0, 10, clWhite},
                           {10, 10, clWhite}});
}

TEST(Canvas, EllipseWithoutPenIsFilledUpToItsBoxOnly) {
    Surface surface;
    surface.canvas().Pen.Style = psClear;
    surface.canvas().Ellipse(0, 0, 11, 11);
    // Without a pen the fill itself reaches the middle pixel of each side, rather than stopping
    // one pixel short of it.
    expectPixels(surface, {{0, 5, brushColor},
                           {10, 5, brushColor},
                           {5, 0, brushColor},
                           {5, 10, brushColor},
                           {5, 5, brushColor},
                           {11, 5, clWhite},
                           {5, 11, clWhite},
                           {0, 0, clWhite},
                           {10, 10, clWhite}});
}

TEST(Canvas, RoundRectHasStraightSidesOnItsOutermostPixelsAndRoundedCorners) {
    Surface surface;
    // RoundRect(0, 0, 12, 10, 6, 6) covers columns 0 to 11 and rows 0 to 9. The middle of each
    // straight side carries the pen, and each box corner is cut away by the 6 x 6 rounding.
    surface.canvas().RoundRect(0, 0, 12, 10, 6, 6);
    expectPixels(surface, {{6, 0, penColor},
                           {6, 9, penColor},
                           {0, 5, penColor},
                           {11, 5, penColor},
                           {6, 5, brushColor},
                           {0, 0, clWhite},
                           {11, 0, clWhite},
                           {0, 9, clWhite},
                           {11, 9, clWhite},
                           {12, 5, clWhite},
                           {6, 10, clWhite}});
}

TEST(Canvas, RoundRectWithoutPenFillsUpToItsBox) {
    Surface surface;
    surface.canvas().Pen.Style = psClear;
    surface.canvas().RoundRect(0, 0, 12, 10, 6, 6);
    expectPixels(surface, {{6, 0, brushColor},
                           {6, 9, brushColor},
                           {0, 5, brushColor},
                           {11, 5, brushColor},
                           {0, 0, clWhite},
                           {11, 9, clWhite},
                           {12, 5, clWhite},
                           {6, 10, clWhite}});
}

TEST(Canvas, EllipsesAndRoundRectsAreMirrorSymmetricAndTouchEverySideOfTheirBox) {
    // A drawing's left and right halves must be mirror images (a jumper's two pins are drawn as
    // an ellipse and its mirror image), and so must its top and bottom halves.
    struct Case {
        int width, height;
        bool rounded;
        bool pen;
    };
    // The cases mix odd and even widths and heights, wide and tall boxes, figures with and without
    // a pen, and plain and rounded corners.
    const Case cases[] = {{11, 11, false, true}, {10, 10, false, true}, {6, 6, false, false},
                          {33, 73, false, true}, {16, 5, false, false}, {12, 10, true, true},
                          {32, 16, true, true},  {32, 16, true, false}, {7, 18, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << " x " << c.height << (c.rounded ? " round rect" : " ellipse")
                     << (c.pen ? " with pen" : " without pen"));
        Surface surface(80, 80);
        if (!c.pen)
            surface.canvas().Pen.Style = psClear;
        if (c.rounded)
            surface.canvas().RoundRect(2, 3, 2 + c.width, 3 + c.height, 9, 9);
        else
            surface.canvas().Ellipse(2, 3, 2 + c.width, 3 + c.height);
        // Maps box coordinates to bitmap ones, so the checks below treat (0, 0) as the box's
        // top-left pixel.
        auto at = [&](int x, int y) {
            return surface.at(2 + x, 3 + y);
        };
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // ASSERT returns from the whole test at the first asymmetric pixel, so a failure
                // does not repeat for every pixel, but later cases are then not run.
                ASSERT_EQ(at(x, y), at(c.width - 1 - x, y)) << "left-right at " << x << ", " << y;
                ASSERT_EQ(at(x, y), at(x, c.height - 1 - y)) << "top-bottom at " << x << ", " << y;
            }
        }
        // Checking only the top row and left column is enough, because the symmetry checks above
        // carry them over to the bottom row and right column.
        bool touchesTop = false, touchesLeft = false;
        for (int x = 0; x < c.width; ++x)
            touchesTop |= at(x, 0) != clWhite;
        for (int y = 0; y < c.height; ++y)
            touchesLeft |= at(0, y) != clWhite;
        EXPECT_TRUE(touchesTop);
        EXPECT_TRUE(touchesLeft);
        EXPECT_EQ(at(0, 0), clWhite); // a corner of the box stays outside the figure
        // The centre is fill colour unless a pen is drawn on a box narrower than three pixels,
        // where the outline would cover it. The narrowest listed box is 6 wide, so every case
        // expects the brush.
        EXPECT_EQ(at(c.width / 2, c.height / 2), c.pen && c.width < 3 ? penColor : brushColor);
    }
}

TEST(Canvas, FiguresAreDrawnWithoutAntialiasing) {
    struct Figure {
        const char* name;
        std::function<void(TCanvas&)> draw;
    };
    const Figure figures[] = {
        {"ellipse",
         [](TCanvas& c) {
             c.Ellipse(1, 2, 18, 15);
         }},
        {"round rect",
         [](TCanvas& c) {
             c.RoundRect(1, 2, 18, 15, 9, 7);
         }},
        {"ellipse without pen",
         [](TCanvas& c) {
             c.Pen.Style = psClear, c.Ellipse(1, 2, 18, 15);
         }},
        {"thick pen",
         [](TCanvas& c) {
             c.Pen.Width = 3, c.Ellipse(1, 2, 18, 15);
         }},
    };
    for (const Figure& figure : figures) {
        SCOPED_TRACE(figure.name);
        Surface surface;
        figure.draw(surface.canvas());
        // Collects every colour on the 20 x 20 surface; a blended edge pixel would add a colour
        // other than white, red or blue.
        std::set<TColor> colors;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x)
                colors.insert(surface.at(x, y));
        }
        for (TColor color : colors)
            EXPECT_TRUE(color == clWhite || color == penColor || color == brushColor) << std::hex << color;
        // Requiring the brush colour keeps a figure that drew nothing at all from passing.
        EXPECT_TRUE(colors.contains(brushColor));
    }
}

TEST(Canvas, SetPixelWritesBlueGreenRedIntoTheScanLineAndPixelReadsItBack) {
    Surface surface;
    surface.canvas().SetPixel(3, 4, RGB(1, 2, 3));
    EXPECT_EQ(surface.at(3, 4), RGB(1, 2, 3));
    // A scan line holds 4 bytes per pixel, so pixel 3 starts at byte 12 and stores blue, green,
    // then red: RGB(1, 2, 3) appears as 3, 2, 1.
    const uint8_t* row = surface.bitmap.ScanLine(4);
    EXPECT_EQ(row[3 * 4 + 0], 3);
    EXPECT_EQ(row[3 * 4 + 1], 2);
    EXPECT_EQ(row[3 * 4 + 2], 1);
    EXPECT_EQ(surface.at(2, 4), clWhite);
    EXPECT_EQ(surface.at(3, 3), clWhite);

    surface.canvas().SetPixel(0, 0, clWindowText); // a system colour is resolved before it is written
    EXPECT_EQ(surface.at(0, 0), clBlack);
    // Reads off the bitmap, left of column 0 or below the last row 19, give clNone.
    EXPECT_EQ(surface.at(-1, 0), clNone);
    EXPECT_EQ(surface.at(0, 20), clNone);
    surface.canvas().SetPixel(20, 0, clBlack); // outside: ignored
}

TEST(Canvas, CopyRectCopiesABlockOfPixelsExactly) {
    TBitmap source;
    source.SetSize(10, 10);
    fillPattern(source);
    Surface surface;
    // The 4 x 3 source block from (1, 2) lands at (5, 6). Destination (8, 8) takes source (4, 4),
    // hence RGB(40, 40, 7), and the pixels around the block stay white.
    surface.canvas().CopyRect(Rect(5, 6, 9, 9), source.Canvas(), Rect(1, 2, 5, 5));
    expectPixels(surface, {{5, 6, RGB(10, 20, 7)},
                           {8, 6, RGB(40, 20, 7)},
                           {8, 8, RGB(40, 40, 7)},
                           {6, 7, RGB(20, 30, 7)},
                           {9, 6, clWhite},
                           {4, 6, clWhite},
                           {5, 9, clWhite},
                           {5, 5, clWhite}});
}

TEST(Canvas, CopyRectFromAPartlyMissingSourceCopiesOnlyWhatExists) {
    TBitmap source;
    source.SetSize(10, 10);
    fillPattern(source);
    Surface surface;
    // Source Rect(7, 7, 13, 13) reaches past the 10 x 10 bitmap. Only its existing 3 x 3 part,
    // columns and rows 7 to 9, is copied to 0 to 2, and the rest of the destination stays white.
    surface.canvas().CopyRect(Rect(0, 0, 6, 6), source.Canvas(), Rect(7, 7, 13, 13));
    expectPixels(surface, {{0, 0, RGB(70, 70, 7)},
                           {2, 2, RGB(90, 90, 7)},
                           {2, 0, RGB(90, 70, 7)},
                           {3, 0, clWhite},
                           {0, 3, clWhite},
                           {5, 5, clWhite}});
    // Part of the destination lies beyond the bitmap: the rest is still copied.
    surface.canvas().CopyRect(Rect(17, 17, 23, 23), source.Canvas(), Rect(0, 0, 6, 6));
    // On the 20 x 20 surface only columns and rows 17 to 19 of the destination exist; (19, 19)
    // takes source (2, 2), so it holds RGB(20, 20, 7).
    expectPixels(surface, {{17, 17, RGB(0, 0, 7)}, {19, 19, RGB(20, 20, 7)}, {16, 17, clWhite}});
}

TEST(Canvas, CopyRectWithinOneBitmapReadsTheSourceBeforeOverwritingIt) {
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    fillPattern(bitmap);
    // The destination starts two columns right of the source and overlaps it, so the source must
    // be read before it is overwritten. For example, (9, 3) must end up holding the original (7,
    // 3), RGB(70, 30, 7), and not a pixel copied twice.
    bitmap.Canvas().CopyRect(Rect(2, 0, 10, 10), bitmap.Canvas(), Rect(0, 0, 8, 10));
    EXPECT_EQ(bitmap.Canvas().Pixel(2, 0), RGB(0, 0, 7));
    EXPECT_EQ(bitmap.Canvas().Pixel(9, 3), RGB(70, 30, 7));
    EXPECT_EQ(bitmap.Canvas().Pixel(5, 9), RGB(30, 90, 7));
    EXPECT_EQ(bitmap.Canvas().Pixel(1, 0), RGB(10, 0, 7)); // left of the destination: unchanged
}

TEST(Canvas, CopyRectToALargerRectangleRepeatsPixelsWithoutBlending) {
    TBitmap source;
    source.SetSize(10, 10);
    fillPattern(source);
    Surface surface;
    // A 2 x 2 source drawn into 4 x 4 doubles each pixel: destination columns 0 and 1 take source
    // column 0, and columns 2 and 3 take source column 1, with no colours in between.
    surface.canvas().CopyRect(Rect(0, 0, 4, 4), source.Canvas(), Rect(0, 0, 2, 2));
    expectPixels(surface, {{0, 0, RGB(0, 0, 7)},
                           {1, 1, RGB(0, 0, 7)},
                           {2, 0, RGB(10, 0, 7)},
                           {3, 3, RGB(10, 10, 7)},
                           {0, 3, RGB(0, 10, 7)},
                           {4, 0, clWhite}});
}

TEST(Canvas, CopyRectReadsThroughTheSourceCanvasOrigin) {
    TBitmap source;
    source.SetSize(10, 10);
    fillPattern(source);
    // With its origin at (3, 4), this canvas's (0, 0) is bitmap pixel (3, 4), RGB(30, 40, 7), and
    // Rect(3, 4, 10, 10) clips it to the rest of the bitmap.
    TCanvas shifted(&source.Image(), {3, 4}, Rect(3, 4, 10, 10));
    Surface surface;
    surface.canvas().CopyRect(Rect(0, 0, 2, 2), shifted, Rect(0, 0, 2, 2));
    expectPixels(surface, {{0, 0, RGB(30, 40, 7)}, {1, 1, RGB(40, 50, 7)}, {2, 0, clWhite}});
}

TEST(Canvas, ACanvasWithOriginAndClipNeverDrawsOutsideItsClip) {
    // The canvas a graphic control gets: origin at its position, clipped to its bounds.
    const TRect clip = Bounds(5, 5, 6, 4);
    TBitmap other;
    other.SetSize(40, 40);
    fillPattern(other);
    struct Drawing {
        const char* name;
        std::function<void(TCanvas&)> draw;
    };
    // Every drawing reaches well past the 6 x 4 clip on all sides, one for each kind of drawing
    // call, so any call that ignores the clip leaves a pixel outside it.
    const Drawing drawings[] = {
        {"rectangle",
         [](TCanvas& c) {
             c.Rectangle(-10, -10, 30, 30);
         }},
        {"rectangle without pen",
         [](TCanvas& c) {
             c.Pen.Style = psClear, c.Rectangle(-10, -10, 30, 30);
         }},
        {"ellipse",
         [](TCanvas& c) {
             c.Ellipse(-8, -8, 22, 22);
         }},
        {"round rect",
         [](TCanvas& c) {
             c.RoundRect(-3, -3, 20, 20, 5, 5);
         }},
        {"fill",
         [](TCanvas& c) {
             c.FillRect(Rect(-5, -5, 50, 50));
         }},
        {"text",
         [](TCanvas& c) {
             c.TextOut(-2, -2, "WWWWWWWWWWWW");
         }},
        {"pixels",
         [](TCanvas& c) {
             for (int y = -6; y < 16; ++y)
                 for (int x = -6; x < 16; ++x)
                     c.SetPixel(x, y, clMaroon);
         }},
        {"block copy",
         [&](TCanvas& c) {
             c.CopyRect(Rect(-5, -5, 35, 35), other.Canvas(), Rect(0, 0, 40, 40));
         }},
        {"scaled copy",
         [&](TCanvas& c) {
             // A 3 x 3 source stretched to 35 x 35 covers a scaled copy as well as the exact one
             // above.
             c.CopyRect(Rect(-5, -5, 30, 30), other.Canvas(), Rect(0, 0, 3, 3));
         }},
        {"stretched bitmap",
         [&](TCanvas& c) {
             c.StretchDraw(Rect(-9, -9, 30, 30), other);
         }},
    };
    for (const Drawing& drawing : drawings) {
        SCOPED_TRACE(drawing.name);
        Surface surface;
        TCanvas canvas(&surface.bitmap.Image(), {clip.Left, clip.Top}, clip);
        canvas.Pen.Color = penColor;
        canvas.Brush.Color = brushColor;
        EXPECT_EQ(canvas.ClipRect(), Rect(0, 0, 6, 4));
        drawing.draw(canvas);
        // Counting changed pixels inside keeps a drawing that was clipped away entirely from
        // passing the outside check.
        int changedInside = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                bool inside = PtInRect(clip, {x, y});
                if (inside)
                    changedInside += surface.at(x, y) != clWhite;
                else if (surface.at(x, y) != clWhite)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside the clip was drawn";
            }
        }
        EXPECT_GT(changedInside, 0);
        // Reading just left or right of the clip gives clNone, even though those bitmap pixels
        // exist.
        EXPECT_EQ(canvas.Pixel(-1, 0), clNone);
        EXPECT_EQ(canvas.Pixel(6, 0), clNone);
    }
}

TEST(Canvas, AnEmptyClipDrawsNothing) {
    Surface surface;
    // Rect(8, 8, 4, 4) has its right and bottom before its left and top, so the clip is empty and
    // none of the three calls may change a pixel.
    TCanvas canvas(&surface.bitmap.Image(), {0, 0}, Rect(8, 8, 4, 4));
    canvas.Brush.Color = brushColor;
    canvas.Rectangle(0, 0, 20, 20);
    canvas.FillRect(Rect(0, 0, 20, 20));
    canvas.SetPixel(5, 5, clRed);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(surface.at(x, y), clWhite) << x << ", " << y;
    }
}

// A graphic control that fills far more than its own bounds.
class Overpainter : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;

protected:
    void Paint() override {
        Canvas().Brush.Color = clRed;
        // The fill and the ellipse reach up to 100 pixels past the 8 x 6 control on every side, so
        // only clipping to the control's bounds keeps them inside it.
        Canvas().FillRect(Rect(-100, -100, 100, 100));
        Canvas().Ellipse(-50, -50, 50, 50);
    }
};

TEST(Canvas, AGraphicControlPaintsOnlyInsideItsBoundsInItsParentsBuffer) {
    TCustomControl parent(nullptr);
    parent.SetBounds(0, 0, 40, 30);
    parent.SetColor(clWhite);
    auto* child = new Overpainter(&parent);
    child->SetParent(&parent);
    child->SetBounds(10, 5, 8, 6);
    // Painting the client area straight into the back buffer lets the test read pixels without
    // showing the parent on screen.
    parent.PaintToBuffer(parent.ClientRect());
    TBitmap* buffer = parent.BackBuffer();
    ASSERT_NE(buffer, nullptr);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The red pixels must be exactly the child's bounds, (10, 5) to (18, 11): red outside
            // them means overpainting, and white inside means a missed part.
            bool inside = PtInRect(child->BoundsRect(), {x, y});
            if ((buffer->Canvas().Pixel(x, y) == clRed) != inside)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
    }
}

} // namespace

namespace {
// Between pictures of 16-bit pixels a block copy still copies pixels, not bytes of another size.
TEST(Canvas, CopyRectBetweenPicturesOfAnotherPixelSizeCopiesPixels) {
    QImage source(8, 4, QImage::Format_RGB16);
    source.fill(Qt::black);
    // Row 1 alternates pure red and pure blue, colours that 16-bit pixels can hold, so any copy in
    // the wrong pixel size would show as shifted or mixed colours.
    for (int x = 0; x < 8; ++x)
        source.setPixel(x, 1, x % 2 == 0 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    QImage target(8, 4, QImage::Format_RGB16);
    target.fill(Qt::white);
    TCanvas from(&source);
    TCanvas to(&target);
    // Four 16-bit pixels are 8 bytes. The check that columns 4 to 7 and row 2 stay white shows
    // that the copy covered pixels, not four pixels' worth of 4-byte data.
    to.CopyRect(Rect(0, 0, 4, 2), from, Rect(0, 0, 4, 2));
    for (int x = 0; x < 8; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(target.pixel(x, 1), x < 4 ? source.pixel(x, 1) : qRgb(255, 255, 255));
        EXPECT_EQ(target.pixel(x, 2), qRgb(255, 255, 255));
    }
}
} // namespace
