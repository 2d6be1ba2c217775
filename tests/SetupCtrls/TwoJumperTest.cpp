/*
 * Checks a two-pin jumper control in four ways: painting it onto a parent panel and sampling
 * pixels, calling its setters while counting repaint requests, clicking it in a shown form, and
 * reading it from a board definition. JumperOn builds the panel and jumper, paints synchronously
 * into the panel's buffer, and compares named KeyPoint pixels given in jumper coordinates. Several
 * tests fix one rule about orientation. A change to the other axis swaps width and height only at
 * the paint after the change, and only if the jumper had painted before. CountingJumper and
 * TJumperHostForm override Invalidate and the handler lookup so the tests can observe them.
 */
#include "SetupCtrls/TwoJumper.h"

#include "SetupCtrls/RadioPanel.h"
#include "platform/Forms.h"
#include "platform/Reader.h"
#include "platform/StdCtrls.h"
#include "support/BitmapSupport.h"
#include "support/TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The colours of the default drawing, as they land in a 32-bit buffer.
constexpr TColor ButtonFace = RGB(240, 240, 240); // clBtnFace as the platform resolves it
// Black, grey, yellow and dark red are what the tests expect for the outline, base, pins and
// closed cap when no colour property was set.
constexpr TColor Black = RGB(0, 0, 0);
constexpr TColor Grey = RGB(128, 128, 128);
constexpr TColor Yellow = RGB(255, 255, 0);
constexpr TColor DarkRed = RGB(128, 0, 0);

// A pixel of the jumper as painted, in the jumper's own coordinates, and what it should be.
struct KeyPoint {
    // Offsets from the jumper's top left, not the panel's; pixel() adds JumperLeft and JumperTop
    // before sampling.
    int x, y;
    TColor expected;
    // Label placed in the failure trace together with the coordinates.
    const char* what;
};

// A jumper on a parent panel of the given class, painted synchronously into the panel's buffer.
// The jumper stands away from the panel's edges so the panel's own colour surrounds it.
template <class Panel> struct JumperOn {
    // Non-zero offsets mean that a drawing which ignored the jumper's position would land on the
    // wrong panel pixels and fail the key points.
    static constexpr int JumperLeft = 10, JumperTop = 12;
    // Constructed with a null owner; it lives exactly as long as the JumperOn value.
    Panel panel{nullptr};
    TTwoJumper* jumper; // owned by the panel

    // The panel is fixed at 120 x 80, enough for the largest jumpers used here: 60 x 10 reaches
    // column 70 and 18 x 34 reaches row 46 from the offsets 10 and 12.
    JumperOn(int width, int height) {
        panel.SetBounds(0, 0, 120, 80);
        // The panel is both owner and parent: the owner frees the jumper, and the parent is where
        // it paints and whose class decides its background.
        jumper = new TTwoJumper(&panel);
        jumper->SetParent(&panel);
        jumper->SetBounds(JumperLeft, JumperTop, width, height);
    }
    // Paints the whole client area at once rather than waiting for the event loop, so the checks
    // that follow see the result immediately.
    void paint() { panel.PaintToBuffer(panel.ClientRect()); }
    // Translates jumper coordinates to panel coordinates; for example jumper (16, 8) is panel
    // pixel (26, 20).
    TColor pixel(int x, int y) { return PaintedPixel(panel, JumperLeft + x, JumperTop + y); }
    void expectKeyPoints(const std::vector<KeyPoint>& points) {
        for (const KeyPoint& point : points) {
            // Each failure names the point's label and jumper coordinates, which keeps long point
            // lists readable.
            SCOPED_TRACE(std::string(point.what) + " at (" + std::to_string(point.x) + ", " +
                         std::to_string(point.y) + ")");
            // Both sides go through describe, so a mismatch shows the found and the expected
            // colour in the same form.
            EXPECT_EQ(describe(pixel(point.x, point.y)), describe(point.expected));
        }
    }
};

// Registers its own class name; the background test uses it to show the parent rule matches the
// exact class and not inherited ones.
class TDerivedRadioPanel : public TRadioPanel {
    PLATFORM_CLASS(TDerivedRadioPanel, TRadioPanel)
public:
    using TRadioPanel::TRadioPanel;
};

// Counts repaint requests. It keeps the class name TTwoJumper.
class CountingJumper : public TTwoJumper {
public:
    using TTwoJumper::TTwoJumper;
    // Tests reset this after attaching the parent, so only the calls under test are counted.
    int Invalidations = 0;
    // Counts first and then forwards, so the real repaint request still happens.
    void Invalidate() override {
        ++Invalidations;
        TTwoJumper::Invalidate();
    }
};

// A jumper with no owner must start at 34 x 18, pointing up, open, with a single border, anchored
// left and top, and replicatable with click events.
TEST(TwoJumper, ConstructorState) {
    TTwoJumper jumper(nullptr);
    EXPECT_EQ(jumper.Width(), 34);
    EXPECT_EQ(jumper.Height(), 18);
    EXPECT_EQ(jumper.Orientation(), otUp);
    EXPECT_FALSE(jumper.Closed());
    EXPECT_EQ(jumper.BaseColor(), 8421504);
    EXPECT_EQ(jumper.PinColor(), 65535);
    EXPECT_EQ(jumper.JumperColor(), 128);
    EXPECT_EQ(jumper.BorderStyle(), bsSingle);
    EXPECT_EQ(jumper.Anchors(), akLeft | akTop);
    EXPECT_TRUE(jumper.ControlStyle & csReplicatable);
    EXPECT_TRUE(jumper.ControlStyle & csClickEvents);
}

// The filter jumpers: 34 x 18, otDown. Drawn lying flat, the block is (1, 1, 33, 17), the pins are
// (8, 6, 14, 12) and (20, 6, 26, 12); the half turn maps drawing (x, y) to (33 - x, 17 - y), so the
// drawing's pin row 9 is row 8 on screen and the pins cover columns 8..13 and 20..25 there.
TEST(TwoJumper, FilterJumperWorkedExampleOpenAndClosed) {
    // Open: the rounded outline leaves the corners and the outermost ring showing the panel's
    // button face. Screen (10, 8) is drawing (23, 9), inside the second pin, which the half turn
    // moves to the left.
    const std::vector<KeyPoint> open = {
        {0, 0, ButtonFace, "top left corner in the margin"},
        {33, 17, ButtonFace, "bottom right corner in the margin"},
        {16, 0, ButtonFace, "top margin"},
        {16, 17, ButtonFace, "bottom margin"},
        {0, 9, ButtonFace, "left margin"},
        {33, 8, ButtonFace, "right margin"},
        {1, 1, ButtonFace, "outside the rounded corner"},
        {32, 16, ButtonFace, "outside the opposite rounded corner"},
        {32, 1, ButtonFace, "outside the top right rounded corner"},
        {16, 1, Black, "top outline"},
        {16, 16, Black, "bottom outline"},
        {1, 8, Black, "left outline"},
        {32, 9, Black, "right outline"},
        {16, 4, Grey, "base block"},
        {16, 8, Grey, "base between the pins"},
        {4, 9, Grey, "base beside a pin"},
        {10, 8, Yellow, "first pin centre"},
        {11, 9, Yellow, "first pin centre"},
        {22, 8, Yellow, "second pin centre"},
        {23, 9, Yellow, "second pin centre"},
        {7, 8, Grey, "left of the pin of radius 3"},
        {8, 8, Yellow, "the pin's left edge"},
        {13, 8, Yellow, "the pin's right edge"},
        {14, 8, Grey, "right of the pin"},
        {19, 8, Grey, "left of the other pin"},
        {20, 8, Yellow, "the other pin's left edge"},
        {25, 8, Yellow, "the other pin's right edge"},
        {26, 8, Grey, "right of the other pin"},
    };
    // Closed: the cap fills the whole rectangle, corners and margin included, and the outline
    // moves to the outermost ring; the pins stay visible on top of the cap.
    const std::vector<KeyPoint> closed = {
        {0, 0, Black, "top left corner of the outline"},
        {33, 17, Black, "bottom right corner of the outline"},
        {16, 0, Black, "top outline"},
        {16, 17, Black, "bottom outline"},
        {0, 9, Black, "left outline"},
        {33, 8, Black, "right outline"},
        {1, 1, DarkRed, "cap inside the corner"},
        {32, 16, DarkRed, "cap inside the opposite corner"},
        {16, 4, DarkRed, "cap"},
        {16, 8, DarkRed, "cap between the pins"},
        {10, 8, Yellow, "first pin centre"},
        {23, 9, Yellow, "second pin centre"},
        {7, 8, DarkRed, "left of the pin"},
        {8, 8, Yellow, "the pin's left edge"},
        {14, 8, DarkRed, "right of the pin"},
    };
    // Starts at the default 34 x 18, so otDown stays on the same axis and the size must not
    // change.
    JumperOn<TRadioPanel> host(34, 18);
    host.jumper->SetOrientation(otDown);
    host.paint();
    {
        SCOPED_TRACE("open");
        host.expectKeyPoints(open);
    }
    // The same jumper is repainted, so this also shows that the closed state reaches a later
    // paint.
    host.jumper->SetClosed(true);
    host.paint();
    {
        SCOPED_TRACE("closed");
        host.expectKeyPoints(closed);
    }
    // Neither otDown nor closing changes the size.
    EXPECT_EQ(host.jumper->Width(), 34);
    EXPECT_EQ(host.jumper->Height(), 18);
}

// Every orientation draws the same flat 34 x 18 jumper; the control is 34 x 18 for the horizontal
// ones and 18 x 34 for the vertical ones, where the pins stand one above the other.
TEST(TwoJumper, FourOrientations) {
    struct Case {
        TOrientationType orientation;
        int width, height;
        std::vector<KeyPoint> points;
    };
    // Up and down share these points because with an even height the half turn maps the pins onto
    // each other; only the odd-height test can tell them apart.
    const std::vector<KeyPoint> horizontal = {
        {0, 0, ButtonFace, "corner margin"},
        {1, 1, ButtonFace, "outside the rounded corner"},
        {16, 1, Black, "long outline"},
        {16, 16, Black, "other long outline"},
        {1, 9, Black, "short outline"},
        {32, 8, Black, "other short outline"},
        {16, 8, Grey, "between the pins"},
        {10, 8, Yellow, "pin"},
        {11, 9, Yellow, "pin"},
        {22, 8, Yellow, "other pin"},
        {23, 9, Yellow, "other pin"},
        {8, 16, Black, "no pin below the first one"},
    };
    // otLeft maps drawing (x, y) to (y, 33 - x); otRight maps it to (17 - y, x).
    const std::vector<KeyPoint> left = {
        {0, 0, ButtonFace, "corner margin"},
        {1, 1, ButtonFace, "outside the rounded corner"},
        {1, 17, Black, "drawing's top outline"},
        {16, 17, Black, "drawing's bottom outline"},
        {9, 1, Black, "drawing's right end"},
        {8, 32, Black, "drawing's left end"},
        {8, 17, Grey, "between the pins"},
        {8, 10, Yellow, "upper pin"},
        {9, 11, Yellow, "upper pin"},
        {8, 22, Yellow, "lower pin"},
        {9, 23, Yellow, "lower pin"},
        {16, 8, Black, "no pin beside the upper one"},
    };
    // otRight example: screen (9, 10) is drawing (10, 8), inside the first pin, since (x, y) goes
    // to (17 - y, x) = (9, 10).
    const std::vector<KeyPoint> right = {
        {17, 33, ButtonFace, "corner margin"},
        {16, 32, ButtonFace, "outside the rounded corner"},
        {16, 16, Black, "drawing's top outline"},
        {1, 16, Black, "drawing's bottom outline"},
        {8, 1, Black, "drawing's left end"},
        {9, 32, Black, "drawing's right end"},
        {9, 16, Grey, "between the pins"},
        {9, 10, Yellow, "upper pin"},
        {8, 11, Yellow, "upper pin"},
        {9, 22, Yellow, "lower pin"},
        {8, 23, Yellow, "lower pin"},
        {16, 8, Black, "no pin beside the upper one"},
    };
    // Each case's size already lies on its orientation's axis, so no swap is expected and the size
    // checks catch an unwanted one.
    const Case cases[] = {
        {otUp, 34, 18, horizontal},
        {otDown, 34, 18, horizontal},
        {otLeft, 18, 34, left},
        {otRight, 18, 34, right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation));
        JumperOn<TRadioPanel> host(c.width, c.height);
        host.jumper->SetOrientation(c.orientation);
        host.paint();
        // The jumper had not painted before the orientation was set, so the second paint checks
        // that no delayed swap happens later either.
        host.paint();
        EXPECT_EQ(host.jumper->Width(), c.width);
        EXPECT_EQ(host.jumper->Height(), c.height);
        host.expectKeyPoints(c.points);
    }
}

// With an odd height the pins' centre row H div 2 lies half a pixel above the middle, so the turned
// drawings differ. Lying flat, 34 x 17: pins (8, 5, 14, 11) and (20, 5, 26, 11) cover rows 5..10, so
// drawing row 5 crosses a pin at columns 9..12 and row 11 is plain base.
TEST(TwoJumper, OddHeightShowsWhichWayTheDrawingWasTurned) {
    struct Case {
        TOrientationType orientation;
        int width, height;
        std::vector<KeyPoint> points;
    };
    // otDown example: drawing (10, 5) goes to (33 - 10, 16 - 5) = (23, 11), which must be yellow,
    // while drawing row 11 lands on screen row 5 and is plain base.
    const Case cases[] = {
        {otUp, 34, 17, {{10, 5, Yellow, "drawing (10, 5)"}, {10, 11, Grey, "drawing (10, 11)"}}},
        // (x, y) -> (33 - x, 16 - y)
        {otDown, 34, 17, {{23, 11, Yellow, "drawing (10, 5)"}, {23, 5, Grey, "drawing (10, 11)"}}},
        // (x, y) -> (y, 33 - x)
        {otLeft, 17, 34, {{5, 23, Yellow, "drawing (10, 5)"}, {11, 23, Grey, "drawing (10, 11)"}}},
        // (x, y) -> (16 - y, x)
        {otRight, 17, 34, {{11, 10, Yellow, "drawing (10, 5)"}, {5, 10, Grey, "drawing (10, 11)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation));
        // A fresh jumper per case, whose size already fits its orientation.
        JumperOn<TRadioPanel> host(c.width, c.height);
        host.jumper->SetOrientation(c.orientation);
        host.paint();
        host.expectKeyPoints(c.points);
    }
}

// Worked sequence: 34 x 18 painted, turned to otLeft, becomes 18 x 34 at the second paint, and the
// third paint must not swap it back.
TEST(TwoJumper, AxisChangeSwapsTheSizeAtTheNextPaintOnceItWasPainted) {
    JumperOn<TRadioPanel> host(34, 18);
    host.paint();
    // Only records the change; the bounds stay 34 x 18 until the next paint.
    host.jumper->SetOrientation(otLeft);
    EXPECT_EQ(host.jumper->Width(), 34) << "the swap waits for the next paint";
    EXPECT_EQ(host.jumper->Height(), 18);
    host.paint();
    EXPECT_EQ(host.jumper->Width(), 18);
    EXPECT_EQ(host.jumper->Height(), 34);
    host.paint();
    EXPECT_EQ(host.jumper->Width(), 18) << "one swap per change";
    EXPECT_EQ(host.jumper->Height(), 34);
    // The same points as the otLeft list in FourOrientations, so the swapped jumper draws like a
    // freshly created vertical one.
    host.expectKeyPoints({
        {8, 10, Yellow, "upper pin"},
        {9, 23, Yellow, "lower pin"},
        {8, 17, Grey, "between the pins"},
        {0, 0, ButtonFace, "corner margin"},
    });

    // Returning to the horizontal axis swaps again at the next paint, back to 34 x 18.
    host.jumper->SetOrientation(otUp);
    host.paint();
    EXPECT_EQ(host.jumper->Width(), 34);
    EXPECT_EQ(host.jumper->Height(), 18);
}

// Up/down and left/right pairs turn the drawing by half a turn without changing axis, so three
// paints leave the size as it was.
TEST(TwoJumper, OrientationWithinOneAxisKeepsTheSize) {
    struct Case {
        TOrientationType from, to;
        int width, height;
    };
    const Case cases[] = {
        {otUp, otDown, 34, 18},
        {otDown, otUp, 34, 18},
        {otLeft, otRight, 18, 34},
        {otRight, otLeft, 18, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        JumperOn<TRadioPanel> host(c.width, c.height);
        host.jumper->SetOrientation(c.from);
        // Painting before the change makes it a change made after a paint, the only case in which
        // a move to the other axis would swap.
        host.paint();
        host.jumper->SetOrientation(c.to);
        host.paint();
        host.paint();
        EXPECT_EQ(host.jumper->Width(), c.width);
        EXPECT_EQ(host.jumper->Height(), c.height);
    }
}

TEST(TwoJumper, OrientationSetBeforeTheFirstPaintKeepsTheStoredSize) {
    // Already stored 18 x 34 and turned before any paint: a swap here would make the stored
    // vertical size horizontal.
    JumperOn<TRadioPanel> host(18, 34);
    host.jumper->SetOrientation(otLeft);
    host.paint();
    EXPECT_EQ(host.jumper->Width(), 18);
    EXPECT_EQ(host.jumper->Height(), 34);
    // The first paint used up the change: later paints leave the size alone too.
    host.paint();
    EXPECT_EQ(host.jumper->Width(), 18);
    EXPECT_EQ(host.jumper->Height(), 34);
    host.expectKeyPoints({{8, 10, Yellow, "upper pin"}, {9, 23, Yellow, "lower pin"}});
}

// Two axis changes between paints cancel out, so the size stays on the orientation's axis.
TEST(TwoJumper, AxisChangedThereAndBackBeforeAPaintKeepsTheSize) {
    JumperOn<TRadioPanel> host(34, 18);
    host.paint();
    // Without the second call the size would become 18 x 34 at the next paint while the drawing is
    // otDown.
    host.jumper->SetOrientation(otLeft);
    host.jumper->SetOrientation(otDown);
    host.paint();
    host.paint();
    EXPECT_EQ(host.jumper->Width(), 34);
    EXPECT_EQ(host.jumper->Height(), 18);
    host.expectKeyPoints({{10, 8, Yellow, "pin"}, {23, 9, Yellow, "other pin"}});
}

TEST(TwoJumper, BorderStyleSingleDrawsABlackOutlineAndNoneTheFillColour) {
    struct Case {
        bool closed;
        TBorderStyle border;
        std::vector<KeyPoint> points;
    };
    // With bsNone the outline pixels take the fill: the cap colour when closed and the base colour
    // when open, while the open jumper's rounded corners still show the background.
    const Case cases[] = {
        {true, bsSingle, {{0, 0, Black, "corner"}, {16, 0, Black, "top edge"}, {0, 9, Black, "left edge"}}},
        {true,
         bsNone,
         {{0, 0, DarkRed, "corner"}, {16, 0, DarkRed, "top edge"}, {0, 9, DarkRed, "left edge"}}},
        {false,
         bsSingle,
         {{16, 1, Black, "top outline"},
          {1, 9, Black, "left outline"},
          {1, 1, ButtonFace, "outside the corner"}}},
        {false,
         bsNone,
         {{16, 1, Grey, "top outline"},
          {1, 9, Grey, "left outline"},
          {1, 1, ButtonFace, "outside the corner"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.closed ? "closed" : "open") +
                     (c.border == bsSingle ? " bsSingle" : " bsNone"));
        JumperOn<TRadioPanel> host(34, 18);
        // Both properties are set before the first paint, so the one paint reflects both.
        host.jumper->SetClosed(c.closed);
        host.jumper->SetBorderStyle(c.border);
        host.paint();
        host.expectKeyPoints(c.points);
        // Fill and pin colours do not depend on the border style.
        host.expectKeyPoints({{16, 8, c.closed ? DarkRed : Grey, "fill"}, {10, 8, Yellow, "pin"}});
    }
}

TEST(TwoJumper, BackgroundComesOnlyFromAParentOfClassTRadioPanel) {
    // Any colour distinct from the button face works; it only has to differ from the fallback.
    constexpr TColor PanelColor = RGB(20, 160, 90);
    const std::vector<KeyPoint> onRadioPanel = {{0, 0, PanelColor, "margin"},
                                                {1, 1, PanelColor, "outside the rounded corner"}};
    const std::vector<KeyPoint> elsewhere = {{0, 0, ButtonFace, "margin"},
                                             {1, 1, ButtonFace, "outside the rounded corner"}};
    {
        SCOPED_TRACE("TRadioPanel");
        JumperOn<TRadioPanel> host(34, 18);
        host.panel.SetColor(PanelColor);
        host.paint();
        host.expectKeyPoints(onRadioPanel);
    }
    {
        SCOPED_TRACE("TPanel");
        // A plain TPanel's colour does not reach the jumper's margin, which falls back to the
        // button face.
        JumperOn<TPanel> host(34, 18);
        host.panel.SetColor(PanelColor);
        host.paint();
        host.expectKeyPoints(elsewhere);
        // Panel pixel (5, 5) lies outside the jumper, which starts at (10, 12).
        EXPECT_EQ(PaintedPixel(host.panel, 5, 5), PanelColor) << "the panel itself keeps its colour";
    }
    {
        SCOPED_TRACE("class derived from TRadioPanel");
        // A subclass of TRadioPanel is treated like any other parent.
        JumperOn<TDerivedRadioPanel> host(34, 18);
        host.panel.SetColor(PanelColor);
        host.paint();
        host.expectKeyPoints(elsewhere);
    }
}

// 60 x 10: a = Round(17.14) = 17, the first pin's centre column 18, r = min(17 div 3, Round(2.5)) =
// min(5, 2) = 2 with the half going to the even neighbour, centre row 5: pins (16, 3, 20, 7) and
// (40, 3, 44, 7). On the centre rows they cover columns 16..19 and 40..43.
TEST(TwoJumper, WideFlatJumperRoundsThePinRadiusHalfToEven) {
    JumperOn<TRadioPanel> host(60, 10);
    host.paint();
    // Rows 4 and 5 are the middle two of the pin's rows 3..6, where the 4-pixel-wide pin shows its
    // full width.
    for (int row : {4, 5}) {
        SCOPED_TRACE("row " + std::to_string(row));
        host.expectKeyPoints({
            {15, row, Grey, "left of the first pin; a radius of 3 would reach it"},
            {16, row, Yellow, "first pin's left edge"},
            {19, row, Yellow, "first pin's right edge"},
            {20, row, Grey, "right of the first pin"},
            {39, row, Grey, "left of the second pin"},
            {40, row, Yellow, "second pin's left edge"},
            {43, row, Yellow, "second pin's right edge"},
            {44, row, Grey, "right of the second pin"},
        });
    }
    // Column 18 is the first pin's centre: the pin covers rows 3..6, so rows 2 and 7 remain base,
    // and row 1 is the outline.
    host.expectKeyPoints({
        {18, 1, Black, "top outline above the pin"},
        {18, 2, Grey, "above the pin; a radius of 3 would reach it"},
        {18, 3, Yellow, "the pin's top"},
        {18, 6, Yellow, "the pin's bottom"},
        {18, 7, Grey, "below the pin; a radius of 3 would reach it"},
    });
}

// Closing replaces the base colour in the fill with the jumper colour, while the pin keeps its own
// colour.
TEST(TwoJumper, ColoursComeFromTheProperties) {
    JumperOn<TRadioPanel> host(34, 18);
    host.jumper->SetBaseColor(clBlue);
    host.jumper->SetPinColor(clWhite);
    host.jumper->SetJumperColor(clRed);
    host.paint();
    host.expectKeyPoints({{16, 8, RGB(0, 0, 255), "base"}, {10, 8, RGB(255, 255, 255), "pin"}});
    host.jumper->SetClosed(true);
    host.paint();
    host.expectKeyPoints({{16, 8, RGB(255, 0, 0), "cap"}, {10, 8, RGB(255, 255, 255), "pin"}});
}

// The turned drawing is kept between paints: every change of what it shows, made after a paint,
// must still reach the screen.
TEST(TwoJumper, APaintAfterAnyChangeShowsTheChange) {
    constexpr TColor PanelColor = RGB(20, 160, 90);
    struct Case {
        const char* change;
        std::function<void(JumperOn<TRadioPanel>&)> apply;
        KeyPoint shown;
        int height = 18; // an odd height makes the two ends of an axis look different
    };
    // Each case changes something after a first paint, and its point differs between the old and
    // the new drawing. For "same axis" at height 17, (23, 11) is plain base under otUp and pin
    // under otDown, so a stale drawing shows grey.
    const Case cases[] = {
        {"panel colour", [](auto& h) { h.panel.SetColor(PanelColor); }, {0, 0, PanelColor, "margin"}},
        {"base colour", [](auto& h) { h.jumper->SetBaseColor(clBlue); }, {16, 8, RGB(0, 0, 255), "base"}},
        {"pin colour", [](auto& h) { h.jumper->SetPinColor(clWhite); }, {10, 8, RGB(255, 255, 255), "pin"}},
        {"closed", [](auto& h) { h.jumper->SetClosed(true); }, {16, 8, DarkRed, "cap"}},
        {"border", [](auto& h) { h.jumper->SetBorderStyle(bsNone); }, {16, 1, Grey, "no outline"}},
        {"other axis", [](auto& h) { h.jumper->SetOrientation(otLeft); }, {8, 32, Black, "left end, turned"}},
        {"same axis", [](auto& h) { h.jumper->SetOrientation(otDown); }, {23, 11, Yellow, "pin, upside down"}, 17},
        {"size", [](auto& h) { h.jumper->SetBounds(h.JumperLeft, h.JumperTop, 60, 10); },
         {17, 5, Yellow, "pin of the wider drawing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        JumperOn<TRadioPanel> host(34, c.height);
        host.paint();
        c.apply(host);
        host.paint();
        host.paint(); // an axis change swaps the size at the paint after it
        host.expectKeyPoints({c.shown});
    }
}

// Disabling changes nothing in the drawing: same outline, base and pin colours.
TEST(TwoJumper, DisabledJumperIsDrawnLikeAnEnabledOne) {
    JumperOn<TRadioPanel> host(34, 18);
    host.jumper->SetEnabled(false);
    host.paint();
    host.expectKeyPoints({{16, 1, Black, "outline"}, {16, 8, Grey, "base"}, {10, 8, Yellow, "pin"}});
}

TEST(TwoJumper, ZeroSizedJumperPaintsNothing) {
    struct Size {
        int width, height;
    };
    for (Size size : {Size{0, 0}, Size{0, 18}, Size{34, 0}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        // A colour the jumper never draws by default, so any painted pixel stands out.
        constexpr TColor Untouched = RGB(1, 2, 3);
        TBitmap target;
        target.SetSize(40, 20);
        target.Canvas().Brush.Color = Untouched;
        target.Canvas().FillRect({0, 0, 40, 20});
        // Has no parent and paints straight onto a bitmap canvas through PaintOn.
        TTwoJumper jumper(nullptr);
        // A jumper that painted before must not show its old drawing either.
        jumper.PaintOn(target.Canvas());
        // Refilled after the first paint so only the second paint is judged.
        target.Canvas().FillRect({0, 0, 40, 20});
        jumper.SetBounds(0, 0, size.width, size.height);
        // Turning to the other axis after a paint would arm a size swap; the zero-sized paint must
        // still draw nothing and not throw.
        jumper.SetOrientation(otLeft);
        EXPECT_NO_THROW(jumper.PaintOn(target.Canvas()));
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 40; ++x) {
                // FAIL returns from the test at the first painted pixel instead of reporting each
                // one.
                if (target.Canvas().Pixel(x, y) != Untouched)
                    FAIL() << "pixel (" << x << ", " << y << ") was painted";
            }
        }
    }
}

// Each setter is first called with its current value, which must not request a repaint, then twice
// with a new value, which together must request exactly one.
TEST(TwoJumper, SettersRequestARepaintOnlyForANewValue) {
    struct Case {
        const char* property;
        std::function<void(TTwoJumper&)> setCurrent, setNew;
    };
    const Case cases[] = {
        {"Closed", [](TTwoJumper& j) { j.SetClosed(false); },
         [](TTwoJumper& j) {
             j.SetClosed(true);
         }},
        {"BaseColor", [](TTwoJumper& j) { j.SetBaseColor(8421504); },
         [](TTwoJumper& j) {
             j.SetBaseColor(clBlue);
         }},
        {"PinColor", [](TTwoJumper& j) { j.SetPinColor(65535); },
         [](TTwoJumper& j) {
             j.SetPinColor(clRed);
         }},
        {"JumperColor", [](TTwoJumper& j) { j.SetJumperColor(128); },
         [](TTwoJumper& j) {
             j.SetJumperColor(clBlack);
         }},
        {"BorderStyle", [](TTwoJumper& j) { j.SetBorderStyle(bsSingle); },
         [](TTwoJumper& j) {
             j.SetBorderStyle(bsNone);
         }},
        {"Orientation", [](TTwoJumper& j) { j.SetOrientation(otUp); },
         [](TTwoJumper& j) {
             j.SetOrientation(otDown);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        TRadioPanel panel(nullptr);
        // Owned by the panel on the stack, which frees it at the end of each iteration.
        auto* jumper = new CountingJumper(&panel);
        jumper->SetParent(&panel);
        jumper->Invalidations = 0;
        // These values are the constructor defaults checked in ConstructorState.
        c.setCurrent(*jumper);
        EXPECT_EQ(jumper->Invalidations, 0);
        c.setNew(*jumper);
        EXPECT_EQ(jumper->Invalidations, 1);
        c.setNew(*jumper);
        EXPECT_EQ(jumper->Invalidations, 1);
    }
}

// RadioEnabled is on and both jumpers get closed, yet neither the click handler nor the radio
// change handler fires, because Closed is set directly rather than through a click.
TEST(TwoJumper, SettingClosedFiresNoClickAndAppliesNoRadioRule) {
    TRadioPanel panel(nullptr);
    panel.RadioEnabled = true;
    int radioChanges = 0, clicks = 0;
    panel.OnRadioChange = [&](TObject*) {
        ++radioChanges;
    };
    auto* first = new TTwoJumper(&panel);
    first->SetParent(&panel);
    auto* second = new TTwoJumper(&panel);
    second->SetParent(&panel);
    first->OnClick = [&](TObject*) {
        ++clicks;
    };
    first->SetClosed(true);
    second->SetClosed(true);
    // Both stay closed, so closing the second did not open the first.
    EXPECT_TRUE(first->Closed());
    EXPECT_TRUE(second->Closed());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(radioChanges, 0);
}

TEST(TwoJumper, ClickInvertsRepaintsAndThenFiresOnClickWithTheNewState) {
    TPanel panel(nullptr);
    auto* jumper = new CountingJumper(&panel);
    jumper->SetParent(&panel);
    std::vector<bool> seen;
    // The handler records Closed as it is at call time, which shows the state flipped before
    // OnClick ran.
    jumper->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, jumper);
        seen.push_back(jumper->Closed());
    };
    jumper->Invalidations = 0;
    jumper->Click();
    EXPECT_TRUE(jumper->Closed());
    // One repaint for the first toggle.
    EXPECT_EQ(jumper->Invalidations, 1);
    jumper->Click();
    EXPECT_FALSE(jumper->Closed());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(TwoJumper, AUserClickOnTheShownPanelTogglesTheJumper) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    TRadioPanel panel(&form);
    panel.SetParent(&form);
    panel.SetBounds(10, 10, 177, 163);
    panel.Show();
    TTwoJumper jumper(&form);
    jumper.SetParent(&panel);
    // The jumper sits at (116, 80) in the panel, so panel pixel (132, 88) is jumper (16, 8), the
    // fill between the pins.
    jumper.SetBounds(116, 80, 34, 18);
    jumper.SetOrientation(otDown);
    int clicks = 0;
    jumper.OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, &jumper);
        ++clicks;
    };
    form.Show();
    // Waits for a real paint through the event loop; ASSERT ends the test if the jumper never
    // appears.
    ASSERT_TRUE(WaitFor([&] { return PaintedPixel(panel, 116 + 16, 80 + 8) == Grey; }));

    // Panel point (121, 85) is jumper (5, 5) near its top left; the second click hits jumper (30,
    // 14), so both corners of the rectangle toggle.
    QTest::mouseClick(panel.Widget(), Qt::LeftButton, {}, QPoint(116 + 5, 80 + 5));
    EXPECT_TRUE(jumper.Closed());
    EXPECT_EQ(clicks, 1);
    // A closed jumper's fill is the dark red cap.
    EXPECT_TRUE(WaitFor([&] { return PaintedPixel(panel, 116 + 16, 80 + 8) == DarkRed; }));

    QTest::mouseClick(panel.Widget(), Qt::LeftButton, {}, QPoint(116 + 30, 80 + 14));
    EXPECT_FALSE(jumper.Closed());
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(WaitFor([&] { return PaintedPixel(panel, 116 + 16, 80 + 8) == Grey; }));
    form.Hide();
}

// The board definition's root, publishing one click handler.
class TJumperHostForm : public TForm {
    PLATFORM_CLASS(TJumperHostForm, TForm)
public:
    using TForm::TForm;
    int Clicks = 0;
    // The reader resolves OnClick = JumperClick by name through this override; any other name gets
    // an empty handler.
    TNotifyEvent MethodAddress(const std::string& name) override {
        if (name == "JumperClick")
            return [this](TObject*) {
                ++Clicks;
            };
        return {};
    }
};

TEST(TwoJumper, StoredPropertiesAreRead) {
    // A vertical jumper stored with its 18 x 34 size and every colour, border and state property
    // set away from its default.
    const char* definition = R"(object HostForm: TJumperHostForm
  object Panel: TRadioPanel
    Width = 177
    Height = 163
    object FJ: TTwoJumper
      Left = 116
      Top = 16
      Width = 18
      Height = 34
      Closed = True
      BaseColor = clBlue
      PinColor = 255
      JumperColor = clBlack
      Orientation = otLeft
      BorderStyle = bsNone
      OnClick = JumperClick
    end
  end
end
)";
    TJumperHostForm form(nullptr);
    DefinitionReader(definition, "HostForm.board").ReadInto(&form);
    auto* jumper = dynamic_cast<TTwoJumper*>(form.FindComponent("FJ"));
    ASSERT_NE(jumper, nullptr);
    EXPECT_TRUE(jumper->Closed());
    EXPECT_EQ(jumper->BaseColor(), clBlue);
    EXPECT_EQ(jumper->PinColor(), 255);
    EXPECT_EQ(jumper->JumperColor(), clBlack);
    EXPECT_EQ(jumper->Orientation(), otLeft);
    EXPECT_EQ(jumper->BorderStyle(), bsNone);
    // The bounds come back exactly as stored, so reading Orientation = otLeft did not swap them.
    EXPECT_EQ(jumper->BoundsRect(), Bounds(116, 16, 18, 34));
    // Calls the handler the reader attached, which must be the form's JumperClick.
    jumper->OnClick(jumper);
    EXPECT_EQ(form.Clicks, 1);

    // Stored as a vertical jumper, it keeps its size at the first paint.
    auto* panel = dynamic_cast<TRadioPanel*>(form.FindComponent("Panel"));
    ASSERT_NE(panel, nullptr);
    // The first paint after reading: the orientation was set before any paint, so the size stays
    // 18 x 34.
    panel->PaintToBuffer(panel->ClientRect());
    EXPECT_EQ(jumper->BoundsRect(), Bounds(116, 16, 18, 34));
}

} // namespace
