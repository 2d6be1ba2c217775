#include "SetupCtrls/BoardHighlight.h"

#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/RadioPanel.h"
#include "platform/Forms.h"
#include "platform/Reader.h"
#include "platform/StdCtrls.h"
#include "support/BitmapSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Observes what the circle does to its parent: paints, repaint requests and moves to the front.
// It still reports the class name TBoardHighlight, so the circles' walks count it as one of them.
class ObservedHighlight : public TBoardHighlight {
public:
    using TBoardHighlight::TBoardHighlight;
    int Paints = 0;
    int Invalidations = 0;
    int MovesToFront = 0;
    void Invalidate() override {
        ++Invalidations;
        TBoardHighlight::Invalidate();
    }
    void BringToFront() override {
        ++MovesToFront;
        TBoardHighlight::BringToFront();
    }

protected:
    void Paint() override {
        ++Paints;
        TBoardHighlight::Paint();
    }
};

// --- Circle types ---

TEST(BoardHighlight, EachTypeHasItsColourAndOpacities) {
    struct Case {
        THighlightType type;
        TColor ring;
        float idle, lit, bright;
        // The peak pixel (60, 32) of a 65 x 65 ring over grey 100: a channel with the ring at 255
        // becomes 100 * (1 - a) + 255 * a, one at 0 becomes 100 * (1 - a).
        TColor idlePeak, litPeak;
    };
    const Case cases[] = {
        // a = 0.25: 75 + 63.75 = 138.75; a = 0.5: 177.5 goes to the even 178.
        {htOptions, RGB(0, 0, 255), 0.25f, 0.5f, 1.0f, RGB(75, 75, 139), RGB(50, 50, 178)},
        {htSettings, RGB(255, 255, 0), 0.5f, 0.75f, 1.0f, RGB(178, 178, 50), RGB(216, 216, 25)},
        {htCalibration, RGB(255, 0, 0), 0.5f, 0.75f, 1.0f, RGB(178, 50, 50), RGB(216, 25, 25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        TBoardHighlight circle(nullptr);
        if (c.type == htSettings)
            circle.SetHighlightType(htOptions); // through the setter from another type
        circle.SetHighlightType(c.type);
        EXPECT_EQ(circle.RingColor(), c.ring);
        EXPECT_EQ(circle.IdleOpacity(), c.idle);
        EXPECT_EQ(circle.LitOpacity(), c.lit);
        EXPECT_EQ(circle.BrightOpacity(), c.bright);

        TBitmap idle, lit;
        fillBitmap(idle, 65, 65, Photo);
        fillBitmap(lit, 65, 65, Photo);
        BlendRing(idle, circle.RingColor(), circle.IdleOpacity(), false);
        BlendRing(lit, circle.RingColor(), circle.LitOpacity(), false);
        EXPECT_EQ(describe(pixelOf(idle, 60, 32)), describe(c.idlePeak));
        EXPECT_EQ(describe(pixelOf(lit, 60, 32)), describe(c.litPeak));
    }
}

// --- Title texts ---


TEST(BoardHighlight, TitleGivesCaptionTextAndNameStemWithoutRepainting) {
    struct Case {
        const char* title;
        const char* captionText;
        const char* nameStem;
    };
    const Case cases[] = {
        {"Input &Filters", "Input Filters", "InputFilters"},
        {"3D &Jumpers", "3D Jumpers", "DJumpers"},
        {"A&&B", "AB", "AB"},
        {"Filters", "Filters", "Filters"},
        {"", "", ""},
    };
    TForm form(nullptr);
    ObservedHighlight circle(&form);
    circle.SetParent(&form);
    circle.SetTitle("Previous &Title");
    circle.Invalidations = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        circle.SetTitle(c.title);
        EXPECT_EQ(circle.Title(), c.title);
        EXPECT_EQ(circle.CaptionText(), c.captionText);
        EXPECT_EQ(circle.NameStem(), c.nameStem);
    }
    EXPECT_EQ(circle.Invalidations, 0);
}

// --- Properties ---

TEST(BoardHighlight, StartsAsA65PixelYellowCircle) {
    TBoardHighlight circle(nullptr);
    EXPECT_EQ(circle.Width(), 65);
    EXPECT_EQ(circle.Height(), 65);
    EXPECT_EQ(circle.HighlightType(), htSettings);
    EXPECT_EQ(circle.RingColor(), clYellow);
    EXPECT_EQ(circle.IdleOpacity(), 0.5f);
    EXPECT_EQ(circle.LitOpacity(), 0.75f);
    EXPECT_EQ(circle.BrightOpacity(), 1.0f);
    EXPECT_TRUE(circle.CreatePopup());
    EXPECT_FALSE(circle.Hovered());
    EXPECT_FALSE(circle.PopupActive());
    EXPECT_FALSE(circle.Pinned());
    EXPECT_FALSE(circle.Initialized());
    EXPECT_EQ(circle.BoardMenu(), nullptr);
    EXPECT_EQ(circle.RadioPanel(), nullptr);
    EXPECT_EQ(circle.Title(), "");
}

TEST(BoardHighlight, HighlightTypeRepaintsOnlyWhenItChanges) {
    TForm form(nullptr);
    ObservedHighlight circle(&form);
    circle.SetParent(&form);
    circle.Invalidations = 0;
    circle.SetHighlightType(htSettings);
    EXPECT_EQ(circle.Invalidations, 0);
    circle.SetHighlightType(htCalibration);
    EXPECT_EQ(circle.Invalidations, 1);
    EXPECT_EQ(circle.RingColor(), clRed);
}

TEST(BoardHighlight, StoredPropertiesAreRead) {
    const char* definition = R"(object HostForm: TForm
  object OptionPanel: TRadioPanel
  end
  object Circle: TBoardHighlight
    Left = 240
    Top = 152
    Width = 33
    Height = 73
    CreatePopup = False
    HighlightType = htOptions
    RadioPanel = OptionPanel
    Title = 'Input &Filters'
  end
end
)";
    TForm form(nullptr);
    DefinitionReader(definition, "HostForm.board").ReadInto(&form);
    auto* circle = dynamic_cast<TBoardHighlight*>(form.FindComponent("Circle"));
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->BoundsRect(), Bounds(240, 152, 33, 73));
    EXPECT_FALSE(circle->CreatePopup());
    EXPECT_EQ(circle->HighlightType(), htOptions);
    EXPECT_EQ(circle->RadioPanel(), form.FindComponent("OptionPanel"));
    EXPECT_EQ(circle->CaptionText(), "Input Filters");
    EXPECT_EQ(circle->NameStem(), "InputFilters");
}

// --- Option panels and linked circles ---

TEST(BoardHighlight, AnOptionPanelBelongsToOneGroupOfLinkedCircles) {
    struct Case {
        const char* name;
        const char* title;
        THighlightType type;
        bool sameParent;
        bool accepted;
    };
    const Case cases[] = {
        {"linked circle", "Input &Filters", htSettings, true, true},
        {"other title", "Output &Filters", htSettings, true, false},
        {"title differing in case", "input &filters", htSettings, true, false},
        {"title without ampersand", "Input Filters", htSettings, true, false},
        {"other type", "Input &Filters", htOptions, true, false},
        {"circle on another parent", "Other", htSettings, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxRecorder boxes;
        TForm form(nullptr);
        TPanel board(&form);
        board.SetParent(&form);
        TPanel elsewhere(&form);
        elsewhere.SetParent(&form);
        TRadioPanel filters(&form);
        TRadioPanel ownPanel(&form);

        TBoardHighlight owner(&form);
        owner.SetParent(&board);
        owner.SetTitle("Input &Filters");
        owner.SetRadioPanel(&filters);

        TBoardHighlight second(&form);
        second.SetParent(c.sameParent ? &board : &elsewhere);
        second.SetTitle(c.title);
        second.SetHighlightType(c.type);
        second.SetRadioPanel(&ownPanel);
        second.SetRadioPanel(&filters);

        EXPECT_EQ(second.RadioPanel(), c.accepted ? &filters : &ownPanel);
        EXPECT_EQ(owner.RadioPanel(), &filters);
        EXPECT_TRUE(boxes.Boxes.empty());
    }
}

TEST(BoardHighlight, ClearingTheOptionPanelIsNeverRefused) {
    TForm form(nullptr);
    TPanel board(&form);
    board.SetParent(&form);
    TRadioPanel filters(&form);
    TBoardHighlight withoutPanel(&form);
    withoutPanel.SetParent(&board);
    withoutPanel.SetTitle("Jumpers");
    TBoardHighlight circle(&form);
    circle.SetParent(&board);
    circle.SetTitle("Filters");
    circle.SetRadioPanel(&filters);
    // Another, unlinked circle already has no panel; that does not stop this one from clearing its own.
    circle.SetRadioPanel(nullptr);
    EXPECT_EQ(circle.RadioPanel(), nullptr);
}

TEST(BoardHighlight, LinkedCirclesShareParentTitleAndType) {
    TForm form(nullptr);
    TPanel board(&form);
    board.SetParent(&form);
    TPanel other(&form);
    other.SetParent(&form);
    TBoardHighlight a(&form), b(&form), c(&form), d(&form);
    for (TBoardHighlight* circle : {&a, &b, &c})
        circle->SetParent(&board);
    d.SetParent(&other);
    for (TBoardHighlight* circle : {&a, &b, &c, &d})
        circle->SetTitle("Input &Filters");
    c.SetHighlightType(htCalibration);
    EXPECT_TRUE(a.IsLinkedTo(&a));
    EXPECT_TRUE(a.IsLinkedTo(&b));
    EXPECT_TRUE(b.IsLinkedTo(&a));
    EXPECT_FALSE(a.IsLinkedTo(&c));
    EXPECT_FALSE(a.IsLinkedTo(&d));
    EXPECT_FALSE(a.IsLinkedTo(nullptr));
    EXPECT_EQ(TBoardHighlight::AsBoardHighlight(&a), &a);
    EXPECT_EQ(TBoardHighlight::AsBoardHighlight(&other), nullptr);
}

// Children of a board image, bottom first: A, B, C, D, where A, C and D are linked and B is not.
TEST(BoardHighlight, ActiveLookBringsEachLinkedCircleToTheFrontOnce) {
    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "activated" : "deactivated");
        TForm form(nullptr);
        TBoardImage board(&form);
        board.SetParent(&form);
        ObservedHighlight a(&form), b(&form), c(&form), d(&form);
        for (ObservedHighlight* circle : {&a, &b, &c, &d}) {
            circle->SetParent(&board);
            circle->SetTitle("Input &Filters");
        }
        b.SetTitle("Other");
        if (!active) {
            for (ObservedHighlight* circle : {&a, &c, &d})
                circle->SetActiveLook(true, false);
        }
        for (ObservedHighlight* circle : {&a, &b, &c, &d})
            circle->MovesToFront = 0;

        a.SetActiveLook(active, true);

        // A goes to the front: B C D A. The walk meets C at index 1 (B C D A to B D A C), then D at
        // the same index (B A C D), then A itself, and stops.
        ASSERT_EQ(board.ControlCount(), 4);
        EXPECT_EQ(board.Controls(0), &b);
        EXPECT_EQ(board.Controls(1), &a);
        EXPECT_EQ(board.Controls(2), &c);
        EXPECT_EQ(board.Controls(3), &d);
        EXPECT_EQ(a.MovesToFront, 1);
        EXPECT_EQ(b.MovesToFront, 0);
        EXPECT_EQ(c.MovesToFront, 1);
        EXPECT_EQ(d.MovesToFront, 1);
        EXPECT_EQ(a.PopupActive(), active);
        EXPECT_EQ(c.PopupActive(), active);
        EXPECT_EQ(d.PopupActive(), active);
        EXPECT_FALSE(b.PopupActive());
    }
}

TEST(BoardHighlight, ActiveLookStaysWithTheCircleOnAParentThatIsNoBoardImage) {
    TForm form(nullptr);
    TPanel panel(&form);
    panel.SetParent(&form);
    ObservedHighlight a(&form), b(&form);
    for (ObservedHighlight* circle : {&a, &b}) {
        circle->SetParent(&panel);
        circle->SetTitle("Input &Filters");
    }
    a.SetActiveLook(true, true);
    EXPECT_TRUE(a.PopupActive());
    EXPECT_FALSE(b.PopupActive());
    EXPECT_EQ(panel.Controls(1), &a);
    EXPECT_EQ(b.MovesToFront, 0);
}

TEST(BoardHighlight, UnhoverRequestsARepaint) {
    TForm form(nullptr);
    ObservedHighlight circle(&form);
    circle.SetParent(&form);
    circle.Invalidations = 0;
    circle.Unhover();
    EXPECT_FALSE(circle.Hovered());
    EXPECT_EQ(circle.Invalidations, 1);
}

// --- Painting ---

// A shown form holding a borderless grey panel, the circle's parent.
struct PaintedPanel {
    TForm form{nullptr};
    TPanel panel{&form};
    PaintedPanel() {
        form.SetBounds(0, 0, 320, 240);
        panel.SetParent(&form);
        panel.SetBounds(0, 0, 200, 150);
        panel.SetBevelOuter(bvNone);
        panel.SetColor(Photo);
    }
    ~PaintedPanel() { form.Hide(); }
};

bool paintedAgain(ObservedHighlight& circle, int paintsBefore) {
    return WaitFor([&] { return circle.Paints > paintsBefore; });
}

TEST(BoardHighlight, PaintsTheLookTheStateSelectsAndKeepsTheLooksAsBuilt) {
    PaintedPanel host;
    ObservedHighlight circle(&host.form);
    circle.SetParent(&host.panel);
    circle.SetBounds(20, 10, 65, 65);
    host.form.Show();
    ASSERT_TRUE(paintedAgain(circle, 0));
    ProcessPendingEvents();
    EXPECT_TRUE(circle.Initialized());
    EXPECT_EQ(circle.BoardMenu(), nullptr);

    // Idle: the ring peak and the centre as worked out for the 65 x 65 ring over grey 100.
    const TPoint peak{20 + 60, 10 + 32}, centre{20 + 32, 10 + 32}, corner{20, 10};
    EXPECT_EQ(describe(PaintedPixel(host.panel, peak.X, peak.Y)), describe(RGB(178, 178, 50)));
    EXPECT_EQ(describe(PaintedPixel(host.panel, centre.X, centre.Y)), describe(RGB(112, 112, 92)));
    EXPECT_EQ(PaintedPixel(host.panel, corner.X, corner.Y), Photo);
    EXPECT_EQ(pixelOf(circle.IdleBitmap(), 60, 32), RGB(178, 178, 50));
    EXPECT_EQ(pixelOf(circle.LitBitmap(), 60, 32), RGB(216, 216, 25));
    EXPECT_EQ(pixelOf(circle.BrightBitmap(), 60, 32), RGB(255, 255, 255));

    // The popup's window became active: lit.
    int paints = circle.Paints;
    circle.SetActiveLook(true, true);
    ASSERT_TRUE(paintedAgain(circle, paints));
    EXPECT_EQ(describe(PaintedPixel(host.panel, peak.X, peak.Y)), describe(RGB(216, 216, 25)));

    // A new type after the first paint changes the parameters but not the looks already built.
    paints = circle.Paints;
    circle.SetActiveLook(false, true);
    circle.SetHighlightType(htOptions);
    ASSERT_TRUE(paintedAgain(circle, paints));
    EXPECT_EQ(circle.RingColor(), clBlue);
    EXPECT_EQ(describe(PaintedPixel(host.panel, peak.X, peak.Y)), describe(RGB(178, 178, 50)));
    EXPECT_EQ(pixelOf(circle.IdleBitmap(), 60, 32), RGB(178, 178, 50));
}

TEST(BoardHighlight, OnABoardImageTakesItsMenuAndBlendsOverThePhoto) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 320, 240);
    TMainMenu menu(&form);
    TBoardImage board(&form);
    board.SetAutoSize(false);
    board.SetParent(&form);
    board.SetBounds(0, 0, 200, 150);
    board.SetCenterOnForm(false);
    board.SetStretch(true);
    board.SetMenu(&menu);
    {
        TPicture photo;
        auto bitmap = std::make_unique<TBitmap>();
        fillBitmap(*bitmap, 200, 150, Photo);
        photo.SetGraphic(std::move(bitmap));
        board.SetPicture(photo);
    }
    ObservedHighlight circle(&form);
    circle.SetParent(&board);
    circle.SetBounds(40, 30, 33, 73);
    form.Show();
    ASSERT_TRUE(paintedAgain(circle, 0));
    ProcessPendingEvents();
    EXPECT_EQ(circle.BoardMenu(), &menu);
    // The tall ellipse's hand-worked pixels (see BlendRing's tests) over the grey photo.
    EXPECT_EQ(describe(PaintedPixel(board, 40 + 1, 30 + 36)), describe(RGB(139, 139, 75)));
    EXPECT_EQ(describe(PaintedPixel(board, 40 + 16, 30 + 1)), describe(RGB(117, 117, 89)));
    EXPECT_EQ(PaintedPixel(board, 40, 30), Photo);
    EXPECT_EQ(PaintedPixel(board, 40 + 32, 30 + 72), Photo);
    form.Hide();
}

// On a high-density screen the looks have the surface's device pixels. The product's 33 x 73
// circle at (240, 152) on a 400 x 330 board at pixel ratio 1.5 covers device pixels 360 to 409 and
// 228 to 337 (409.5 and 337.5 round up): 50 x 110, and the ring is blended over every one of them.
TEST(BoardHighlight, AtPixelRatioOneAndAHalfBlendsOverEveryDevicePixelOfThePhoto) {
    TBitmap board;
    board.SetLogicalSize(400, 330, 1.5);
    ASSERT_EQ(board.Width(), 600);
    // Neighbouring device pixels alternate black and white: a look built at the logical size and
    // enlarged could not keep that.
    auto photoAt = [](int x, int y) {
        return (x + y) % 2 == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255);
    };
    for (int y = 0; y < board.Height(); ++y) {
        uint8_t* pixel = board.ScanLine(y);
        for (int x = 0; x < board.Width(); ++x, pixel += 4) {
            pixel[0] = pixel[1] = pixel[2] = GetRValue(photoAt(x, y));
            pixel[3] = 255;
        }
    }
    TBoardHighlight circle(nullptr);
    circle.SetBounds(240, 152, 33, 73);
    TCanvas beneath(&board.Image(), {240, 152}, Rect(240, 152, 273, 225));
    circle.PaintOn(beneath);
    ASSERT_TRUE(circle.Initialized());

    for (const TBitmap* look : {&circle.IdleBitmap(), &circle.LitBitmap(), &circle.BrightBitmap()}) {
        EXPECT_EQ(look->Width(), 50);
        EXPECT_EQ(look->Height(), 110);
    }
    const TBitmap& idle = circle.IdleBitmap();
    // Device pixels (25, 55) and (26, 55) lie in the inner disc, tinted yellow at 8 %: black gives
    // 255 x 0.08 = 20.4, white keeps 255 in red and green and 255 x 0.92 = 234.6 in blue.
    EXPECT_EQ(describe(pixelOf(idle, 25, 55)), describe(RGB(20, 20, 0)));
    EXPECT_EQ(describe(pixelOf(idle, 26, 55)), describe(RGB(255, 255, 235)));
    // The corners of the bounds lie outside the ellipse: the photo as it is.
    for (TPoint corner : {TPoint{0, 0}, TPoint{49, 0}, TPoint{0, 109}, TPoint{49, 109}, TPoint{1, 0}})
        EXPECT_EQ(pixelOf(idle, corner.X, corner.Y), photoAt(360 + corner.X, 228 + corner.Y));

    // The paint is a plain copy of the look onto the circle's device pixels; nothing else changes.
    int wrongInside = 0, changedOutside = 0;
    for (int y = 0; y < board.Height(); ++y)
        for (int x = 0; x < board.Width(); ++x) {
            bool inside = x >= 360 && x < 410 && y >= 228 && y < 338;
            TColor painted = pixelOf(board, x, y);
            if (inside)
                wrongInside += painted != pixelOf(idle, x - 360, y - 228);
            else
                changedOutside += painted != photoAt(x, y);
        }
    EXPECT_EQ(wrongInside, 0);
    EXPECT_EQ(changedOutside, 0);
}

TEST(BoardHighlight, CirclesNarrowerOrLowerThanTwoPixelsLeaveThePhotoUnchanged) {
    struct Size {
        int width, height;
    };
    for (Size size : {Size{1, 20}, Size{20, 1}, Size{0, 0}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        PaintedPanel host;
        ObservedHighlight circle(&host.form);
        circle.SetParent(&host.panel);
        circle.SetBounds(20, 10, size.width, size.height);
        host.form.Show();
        ASSERT_TRUE(WaitFor([&] { return host.panel.BackBuffer() != nullptr; }));
        if (size.width > 0 && size.height > 0) {
            ASSERT_TRUE(paintedAgain(circle, 0));
            EXPECT_TRUE(circle.Initialized());
        }
        ProcessPendingEvents();
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x)
                EXPECT_EQ(PaintedPixel(host.panel, 20 + x, 10 + y), Photo) << x << "," << y;
        }
        EXPECT_EQ(PaintedPixel(host.panel, 20, 10), Photo);
    }
}

} // namespace
