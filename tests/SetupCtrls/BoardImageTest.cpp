/*
 * Tests for TBoardImage, run against real forms: default state, where the picture is drawn, when
 * the control is opaque, how AutoSize and alignment size it, and how it centres itself on its form
 * when it paints. CountingBoardImage and PaintPlaceBoard subclass the board only to record
 * Invalidate calls and the place of each Paint. BoardOnForm and setPictureOfSize build the common
 * setup of a manually sized board with a plain bitmap. Tests that show a form wait with WaitFor
 * until the board has painted and saved its design position, then call ProcessPendingEvents before
 * checking geometry or painted pixels.
 */
#include "SetupCtrls/BoardImage.h"

#include "platform/Forms.h"
#include "platform/JPEGImage.h"
#include "platform/Reader.h"
#include "platform/StdCtrls.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Counts repaint requests, the observable effect of a setter that changed something.
class CountingBoardImage : public TBoardImage {
public:
    using TBoardImage::TBoardImage;
    // Reset by the test before each setter, so it counts only that setter's repaint requests.
    int Invalidations = 0;
    // Counts the request, then still lets the base class invalidate, so painting behaves as usual.
    void Invalidate() override {
        ++Invalidations;
        TBoardImage::Invalidate();
    }
};

// Gives the board a plain 32-bit bitmap of the given size as its picture, through a copy as the
// Picture property does.
void setPictureOfSize(TBoardImage& board, int width, int height) {
    // A local picture handed to SetPicture, which the comment above says takes a copy, so this
    // picture can be destroyed when the function returns.
    TPicture picture;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(width, height);
    picture.SetGraphic(std::move(bitmap));
    board.SetPicture(picture);
}

// A board image standing at the given place in a form of the given outer size, sized by hand.
struct BoardOnForm {
    // The board is built with &form as owner, and form is declared before board, so form exists by
    // then; AutoSize is switched off first so SetBounds keeps the given size.
    BoardOnForm(int formWidth, int formHeight, TRect boardBounds) : board(&form) {
        form.SetBounds(0, 0, formWidth, formHeight);
        board.SetAutoSize(false);
        board.SetParent(&form);
        board.SetBounds(boardBounds.Left, boardBounds.Top, boardBounds.Width(), boardBounds.Height());
    }
    // Members are destroyed in reverse order, so the board goes before the form; hiding first
    // takes the form off screen while both still exist.
    ~BoardOnForm() { form.Hide(); }
    TForm form{nullptr};
    TBoardImage board;
};

TEST(BoardImage, ConstructorState) {
    TForm form(nullptr);
    TBoardImage board(&form);
    EXPECT_EQ(board.Width(), 105);
    EXPECT_EQ(board.Height(), 105);
    EXPECT_TRUE(board.AutoSize());
    EXPECT_TRUE(board.Scale());
    EXPECT_TRUE(board.CenterOnForm());
    EXPECT_FALSE(board.Stretch());
    EXPECT_FALSE(board.Center());
    EXPECT_FALSE(board.DesignPosSaved);
    // AspectRatio is height over width, and a new 105 x 105 board gives 1.0.
    EXPECT_DOUBLE_EQ(board.AspectRatio, 1.0);
    EXPECT_EQ(board.Menu(), nullptr);
    EXPECT_EQ(board.First(), nullptr);
    EXPECT_TRUE(board.ControlStyle & csReplicatable);
}

TEST(BoardImage, CalcDrawRect) {
    struct Case {
        const char* name;
        int boardWidth, boardHeight, pictureWidth, pictureHeight;
        bool stretch, center;
        TRect expected;
    };
    // Centred rects use (board - picture) / 2 with C++ truncation toward zero: 400 x 330 with 600
    // x 495 gives (-200/2, -165/2) = (-100, -82), so the rect is {-100, -82, 500, 413}; 101 or 99
    // wide with a 100 wide picture gives 1/2 or -1/2, both 0.
    const Case cases[] = {
        {"stretch fills the client area", 400, 330, 600, 495, true, false, {0, 0, 400, 330}},
        {"stretch wins over centre", 400, 330, 600, 495, true, true, {0, 0, 400, 330}},
        {"centred larger picture is cut on all sides",
         400,
         330,
         600,
         495,
         false,
         true,
         {-100, -82, 500, 413}},
        {"centred smaller picture", 400, 330, 100, 50, false, true, {150, 140, 250, 190}},
        {"one pixel wider than the picture", 101, 50, 100, 50, false, true, {0, 0, 100, 50}},
        {"one pixel narrower than the picture", 99, 50, 100, 50, false, true, {0, 0, 100, 50}},
        {"top left at natural size", 400, 330, 600, 495, false, false, {0, 0, 600, 495}},
        {"smaller picture at top left", 400, 330, 100, 50, false, false, {0, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An 800 x 600 form leaves room for the largest board, so the board keeps its bounds.
        BoardOnForm fixture(800, 600, Bounds(0, 0, c.boardWidth, c.boardHeight));
        TBoardImage& board = fixture.board;
        setPictureOfSize(board, c.pictureWidth, c.pictureHeight);
        board.SetStretch(c.stretch);
        board.SetCenter(c.center);
        EXPECT_EQ(board.CalcDrawRect(), c.expected);
    }
}

TEST(BoardImage, WithoutPictureNothingIsDrawnAndRatioStays) {
    TForm form(nullptr);
    TBoardImage board(&form);
    board.SetParent(&form);
    // A 200 x 100 picture gives AspectRatio 100 / 200 = 0.5.
    setPictureOfSize(board, 200, 100);
    EXPECT_DOUBLE_EQ(board.AspectRatio, 0.5);
    // With an empty picture the ratio keeps its last value instead of being recomputed, the board
    // is not opaque and it reports no palette.
    board.SetPicture(TPicture());
    EXPECT_DOUBLE_EQ(board.AspectRatio, 0.5);
    EXPECT_FALSE(board.ControlStyle & csOpaque);
    EXPECT_EQ(board.GetPalette(), 0u);
}

TEST(BoardImage, AutoSizeFollowsThePictureWithinConstraints) {
    TForm form(nullptr);
    TBoardImage board(&form);
    board.SetParent(&form);
    setPictureOfSize(board, 600, 495);
    EXPECT_EQ(board.Width(), 600);
    EXPECT_EQ(board.Height(), 495);
    // 495 / 600 = 0.825.
    EXPECT_DOUBLE_EQ(board.AspectRatio, 0.825);

    // Setting the same picture again re-runs AutoSize against the new limits; each side is clamped
    // on its own, 600 and 495 both to 400, so the picture's ratio is not kept.
    board.SetConstraints({0, 0, 400, 400});
    setPictureOfSize(board, 600, 495);
    EXPECT_EQ(board.Width(), 400);
    EXPECT_EQ(board.Height(), 400);
}

TEST(BoardImage, OpaqueOnlyWhenAnUntransparentPictureCoversTheBoard) {
    struct Case {
        const char* name;
        int pictureWidth, pictureHeight;
        bool stretch, transparent;
        bool opaque;
    };
    // The board is 400 x 330.
    const Case cases[] = {
        {"smaller picture", 100, 100, false, false, false},
        {"smaller picture stretched", 100, 100, true, false, true},
        {"stretched but transparent", 100, 100, true, true, false},
        {"picture of the board's size", 400, 330, false, false, true},
        {"larger picture", 600, 495, false, false, true},
        {"larger but transparent", 600, 495, false, true, false},
        {"one pixel narrower", 399, 330, false, false, false},
        {"one pixel lower", 400, 329, false, false, false},
        {"wider but lower", 600, 100, false, false, false},
        {"higher but narrower", 100, 495, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardOnForm fixture(800, 600, Bounds(0, 0, 400, 330));
        TBoardImage& board = fixture.board;
        setPictureOfSize(board, c.pictureWidth, c.pictureHeight);
        board.SetStretch(c.stretch);
        board.SetTransparent(c.transparent);
        EXPECT_EQ((board.ControlStyle & csOpaque) != 0, c.opaque);
    }
}

TEST(BoardImage, AutoSizeTakesFromThePictureOnlyTheSidesItsAlignmentLeavesFree) {
    struct Case {
        const char* name;
        TAlign align;
        TRect expected;
    };
    // A 120 x 80 picture on a board inside a 300 x 200 panel.
    const Case cases[] = {
        {"not aligned", alNone, Bounds(0, 0, 120, 80)}, {"top", alTop, Bounds(0, 0, 300, 80)},
        {"bottom", alBottom, Bounds(0, 120, 300, 80)},  {"left", alLeft, Bounds(0, 0, 120, 200)},
        {"right", alRight, Bounds(180, 0, 120, 200)},   {"client", alClient, Bounds(0, 0, 300, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm form(nullptr);
        TPanel panel(&form);
        panel.SetParent(&form);
        panel.SetBounds(0, 0, 300, 200);
        TBoardImage board(&form);
        board.SetAutoSize(false);
        board.SetParent(&panel);
        setPictureOfSize(board, 120, 80);
        // The alignment is applied while AutoSize is off, so turning AutoSize on afterwards is
        // what makes the board take its size from the picture.
        board.SetAlign(c.align);
        board.SetAutoSize(true);
        EXPECT_EQ(board.BoundsRect(), c.expected);
    }
}

TEST(BoardImage, BackgroundColourShowsAroundASmallerUnstretchedPicture) {
    BoardOnForm fixture(800, 600, Bounds(0, 0, 100, 80));
    TBoardImage& board = fixture.board;
    // Turned off so the board stays at the top left and the pixel coordinates below match the
    // picture.
    board.SetCenterOnForm(false);
    const TColor background = RGB(10, 120, 200);
    board.SetColor(background);
    // A new bitmap is white.
    setPictureOfSize(board, 40, 30);
    ASSERT_FALSE(board.ControlStyle & csOpaque);
    fixture.form.Show();
    // A back buffer and a saved design position show a paint has run; the pending events are then
    // processed so that paint has finished before pixels are read.
    ASSERT_TRUE(WaitFor([&] { return board.BackBuffer() != nullptr && board.DesignPosSaved; }));
    ProcessPendingEvents();
    const TColor white = RGB(255, 255, 255);
    // The 40 x 30 picture covers 0..39 by 0..29, so (40, 29) and (39, 30) are the first background
    // pixels to its right and below it.
    EXPECT_EQ(PaintedPixel(board, 0, 0), white);
    EXPECT_EQ(PaintedPixel(board, 39, 29), white);
    EXPECT_EQ(PaintedPixel(board, 40, 29), background);
    EXPECT_EQ(PaintedPixel(board, 39, 30), background);
    EXPECT_EQ(PaintedPixel(board, 99, 79), background);
}

TEST(BoardImage, SettingTheCurrentValueRequestsNoRepaint) {
    TForm form(nullptr);
    CountingBoardImage board(&form);
    board.SetParent(&form);
    struct Setter {
        const char* name;
        std::function<void(bool)> set;
        bool current;
    };
    const Setter setters[] = {
        {"Stretch", [&](bool v) { board.SetStretch(v); }, false},
        {"Center", [&](bool v) { board.SetCenter(v); }, false},
        {"Scale", [&](bool v) { board.SetScale(v); }, true},
        {"Transparent", [&](bool v) { board.SetTransparent(v); }, false},
    };
    for (const Setter& setter : setters) {
        SCOPED_TRACE(setter.name);
        board.Invalidations = 0;
        // Setting the value the board already has must cause no repaint, and then the opposite
        // value must cause at least one.
        setter.set(setter.current);
        EXPECT_EQ(board.Invalidations, 0);
        setter.set(!setter.current);
        EXPECT_GT(board.Invalidations, 0);
    }
}

TEST(BoardImage, FirstPaintRemembersTheDesignedPlaceThenCentresOnTheParentsOuterSize) {
    BoardOnForm fixture(1032, 700, Bounds(158, 18, 400, 330));
    TForm& form = fixture.form;
    TBoardImage& board = fixture.board;
    board.SetStretch(true);
    form.Show();
    ASSERT_TRUE(WaitFor([&] { return board.DesignPosSaved; }));
    ProcessPendingEvents();
    EXPECT_EQ(board.DesignLeft, 158);
    EXPECT_EQ(board.DesignTop, 18);
    // Sized again now that its frame is known, the window keeps these outer bounds exactly.
    form.SetBounds(0, 0, 1032, 700);
    board.Repaint();
    // Centred on the form's outer width: (1032 - 400) / 2 = 316, and later (900 - 400) / 2 = 250.
    ASSERT_TRUE(WaitFor([&] { return board.Left() == 316; }));
    EXPECT_EQ(form.Width(), 1032);
    EXPECT_EQ(board.Top(), (700 - 330) / 2);

    // Later paints move the board again but never change the remembered place.
    form.SetBounds(0, 0, 900, 700);
    board.Repaint();
    ASSERT_TRUE(WaitFor([&] { return board.Left() == 250; }));
    EXPECT_EQ(board.DesignLeft, 158);
    EXPECT_EQ(board.DesignTop, 18);
}

// Records where the board stood each time it began to paint.
class PaintPlaceBoard : public TBoardImage {
public:
    using TBoardImage::TBoardImage;
    // One entry per Paint call, in call order, taken before the base class paints.
    std::vector<TPoint> PaintedAt;

protected:
    void Paint() override {
        PaintedAt.push_back({Left(), Top()});
        TBoardImage::Paint();
    }
};

// Centring as the window comes up spares painting the photograph once off centre; a board on a
// window that is resized while hidden stays where it was designed until it shows.
TEST(BoardImage, IsAlreadyCentredWhenItFirstPaints) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 1032, 700);
    PaintPlaceBoard board(&form);
    board.SetAutoSize(false);
    board.SetParent(&form);
    board.SetBounds(158, 18, 400, 330);
    // Resizing while hidden does not centre the board or save its design position; both wait for
    // the first paint.
    form.SetBounds(0, 0, 900, 700);
    EXPECT_EQ(board.Left(), 158);
    EXPECT_FALSE(board.DesignPosSaved);

    form.Show();
    ASSERT_TRUE(WaitFor([&] { return !board.PaintedAt.empty(); }));
    // The first recorded paint already happens at the centred place, so centring happens before
    // the first paint.
    EXPECT_EQ(board.PaintedAt.front().X, (form.Width() - 400) / 2);
    EXPECT_EQ(board.PaintedAt.front().Y, (form.Height() - 330) / 2);
    EXPECT_EQ(board.DesignLeft, 158);
    EXPECT_EQ(board.DesignTop, 18);
    form.Hide();
}

TEST(BoardImage, CenterOnFormOffLeavesTheBoardWhereItIs) {
    BoardOnForm fixture(1032, 700, Bounds(158, 18, 400, 330));
    fixture.board.SetCenterOnForm(false);
    fixture.form.Show();
    ASSERT_TRUE(WaitFor([&] { return fixture.board.DesignPosSaved; }));
    EXPECT_EQ(fixture.board.Left(), 158);
    EXPECT_EQ(fixture.board.Top(), 18);
}

TEST(BoardImage, PaintsThePhotographStretchedOverTheBoard) {
    BoardOnForm fixture(800, 600, Bounds(0, 0, 400, 330));
    TForm& form = fixture.form;
    TBoardImage& board = fixture.board;
    board.SetCenterOnForm(false);
    board.SetStretch(true);
    std::vector<uint8_t> photo;
    {
        // The JPEG is read as bytes into a string, then copied into the byte vector that
        // LoadFromData takes.
        std::string bytes = DefinitionReader::ReadTextFile(":/TQ5210.jpg");
        photo.assign(bytes.begin(), bytes.end());
    }
    // The graphic class is named by string; the 600 x 495 checks confirm the photograph was
    // decoded.
    board.Picture().LoadFromData("TJPEGImage", photo);
    EXPECT_EQ(board.Picture().Width(), 600);
    EXPECT_EQ(board.Picture().Height(), 495);
    form.Show();
    ASSERT_TRUE(WaitFor([&] { return board.BackBuffer() != nullptr && board.DesignPosSaved; }));
    ProcessPendingEvents();
    // The photograph covers the whole board: no button-face background shows at its corners or centre.
    TColor face = ColorToRGB(clBtnFace);
    // Four corners and the centre of the 400 x 330 board.
    for (TPoint p : {TPoint{0, 0}, TPoint{399, 0}, TPoint{0, 329}, TPoint{399, 329}, TPoint{200, 165}}) {
        SCOPED_TRACE(std::to_string(p.X) + "," + std::to_string(p.Y));
        TColor pixel = PaintedPixel(board, p.X, p.Y);
        EXPECT_NE(pixel, clNone);
        EXPECT_NE(pixel, face);
    }
}

} // namespace

namespace {
// The board centres itself while it paints, and its window follows once the paint is over; a board
// freed in between leaves nothing behind that would still move it.
TEST(BoardImage, ABoardFreedRightAfterItCentredItselfIsNotMovedLater) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 900, 700);
    auto* board = new TBoardImage(&form);
    board->SetAutoSize(false);
    board->SetParent(&form);
    board->SetBounds(10, 10, 400, 330);
    form.Show();
    ASSERT_TRUE(WaitFor([&] { return board->DesignPosSaved; }));
    form.SetBounds(0, 0, 1000, 700);
    board->Repaint();
    // Freed after Repaint but before the pending events are processed; the test passes if
    // processing them and hiding the form finish without touching the freed board.
    delete board;
    ProcessPendingEvents();
    form.Hide();
}
} // namespace
