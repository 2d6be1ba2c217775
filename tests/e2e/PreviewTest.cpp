// The checker's live preview (tq5210-check-board --show) as a card maker uses it: the board on
// screen, a circle pointed at and its popup pinned, then the definition edited the ways editors
// save it (in place, and by writing a new file that is renamed over the old one), broken and mended.
#include "GuideTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// The text with its one occurrence of what replaced; the test's own edits must find their place.
std::string replaced(std::string text, const std::string& what, const std::string& with) {
    size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

// Yellow ring pixels: the filter circle's colour blended over the green board.
int yellowPixels(const QImage& screen, const QRect& rect) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            QRgb pixel = screen.pixel(x, y);
            if (qRed(pixel) > 180 && qGreen(pixel) > 180 && qBlue(pixel) < 110)
                ++count;
        }
    return count;
}

class PreviewTest : public PopupTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The product's board and photograph, copied where the test may edit them.
        ASSERT_TRUE(QFile::copy(PRODUCT_BOARD_PATH, QString::fromStdString(boardPath())));
        ASSERT_TRUE(QFile::copy(BOARD_PHOTO_PATH, folder.filePath("TQ5210.jpg")));
        PopupTest::SetUp();
    }
    std::string ProgramPath() const override { return CHECKER_PATH; }
    std::vector<std::string> ProgramArguments() const override { return {"--show", boardPath()}; }

    std::string boardPath() const { return folder.filePath("TMainForm.board").toStdString(); }

    // Saves in place, as an editor that rewrites the file it opened.
    void saveInPlace(const std::string& text) {
        std::ofstream file(boardPath(), std::ios::binary | std::ios::trunc);
        file << text;
    }
    // Saves a new file and renames it over the old one, as editors that save atomically do: the
    // file watched before is gone.
    void saveByRename(const std::string& text) {
        std::string temporary = boardPath() + ".new";
        {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            file << text;
        }
        ASSERT_EQ(std::rename(temporary.c_str(), boardPath().c_str()), 0);
    }

    QTemporaryDir folder;
};

TEST_F(PreviewTest, FollowsEditsOfTheDefinitionKeepingThePinnedPopupAndShowsErrorsUntilMended) {
    const std::string original = readFile(boardPath());

    // Pointing at the circle opens its popup; a click pins it.
    EnterCircle();
    ASSERT_TRUE(WaitForPopup()) << "pointing at the circle opened no popup";
    ClickAt(circle.center());
    GlideTo(blank);
    ASSERT_EQ(SettingsEntryChecked(), std::optional<bool>(true)) << "the click did not pin the popup";
    auto pinned = WaitForPopup();
    ASSERT_TRUE(pinned);

    // Moved 40 pixels to the left and retitled, saved in place.
    const std::string moved = replaced(replaced(original, "Left = 240", "Left = 200"),
                                       "Title = 'Input &Filters'", "Title = 'Input &Filter jumpers'");
    saveInPlace(moved);
    auto retitled = WaitForWindow("^Input Filter jumpers$");
    ASSERT_TRUE(retitled) << "the changed caption did not show; the preview said:\n" << program->Log();
    EXPECT_TRUE(desktop->FindWindows(ProgramId(), popupName).empty()) << "the popup of the old board stayed";
    // The pinned popup stands where it stood.
    auto place = desktop->Geometry(*retitled);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->Client.topLeft(), pinned->Client.topLeft());
    QRect movedCircle = circle.translated(-40, 0);
    QRect uncovered(circle.right() - 6, circle.top(), 7, circle.height()); // the old ring's right side
    bool repainted = WaitUntil(
        [&] {
            QImage screen = desktop->Screenshot();
            return yellowPixels(screen, movedCircle) > 100 && yellowPixels(screen, uncovered) < 5;
        },
        settleTimeout);
    EXPECT_TRUE(repainted) << "the circle was not drawn at its new place; screenshot: "
                           << Save(desktop->Screenshot(), "moved-circle");

    // A broken line: the error shows in the board's place, with the file and line.
    saveInPlace(replaced(moved, "Left = 200", "Left = "));
    auto error = WaitForWindow("TMainForm.board cannot be read");
    ASSERT_TRUE(error) << "no error window; the preview said:\n" << program->Log();
    EXPECT_TRUE(
        WaitUntil([&] { return desktop->FindWindows(ProgramId(), "^Setup$").empty(); }, settleTimeout))
        << "the board stayed on screen beside its error";
    EXPECT_TRUE(
        WaitUntil([&] { return program->Log().find("TMainForm.board:36: error:") != std::string::npos; },
                  settleTimeout))
        << program->Log();
    ASSERT_TRUE(program->Process().Running()) << "the preview ended on a bad edit";

    // Mended, saved by renaming a new file over the old one: the board and its pinned popup are back.
    saveByRename(moved);
    EXPECT_TRUE(WaitForMainWindow()) << "the board did not come back";
    auto back = WaitForWindow("^Input Filter jumpers$");
    ASSERT_TRUE(back) << "the pinned popup was not kept across the error; the preview said:\n"
                      << program->Log();
    EXPECT_TRUE(WaitUntil([&] { return desktop->FindWindows(ProgramId(), "cannot be read").empty(); },
                          settleTimeout));

    // The file that replaced the old one is watched in its turn: an edit in place still shows.
    saveInPlace(original);
    EXPECT_TRUE(WaitForPopup()) << "an edit after a rename went unseen; the preview said:\n"
                                << program->Log();
}

// The example board for card makers, opened in the preview as its README says: all its menus, the
// popup of its tour's first circle, and one popup for the two linked circles.
class ExamplePreviewTest : public GuideTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QFile::copy(EXAMPLE_BOARD_PATH, folder.filePath("TQ8044.board")));
        ASSERT_TRUE(QFile::copy(EXAMPLE_PHOTO_PATH, folder.filePath("TQ8044.jpg")));
        GuideTest::SetUp();
    }
    std::string ProgramPath() const override { return CHECKER_PATH; }
    std::vector<std::string> ProgramArguments() const override {
        return {"--show", folder.filePath("TQ8044.board").toStdString()};
    }
    QTemporaryDir folder;
};

TEST_F(ExamplePreviewTest, ShowsTheExampleWithItsMenusAndPopups) {
    auto window = WaitForMainWindow();
    ASSERT_TRUE(window) << "the preview showed no board; it said:\n" << program->Log();
    auto geometry = WaitForMaximizedGeometry(*window);
    ASSERT_TRUE(geometry);
    int menuBarHeight = 0;
    // File, Settings, Calibration, Options and Help: each kind of circle lists itself in its own menu.
    bool menus = WaitUntil(
        [&] {
            QImage screen = desktop->Screenshot();
            menuBarHeight = MenuBarHeight(screen, geometry->Client);
            return MenuTitles(screen, geometry->Client, menuBarHeight).size() == 5;
        },
        settleTimeout);
    ASSERT_TRUE(menus) << "the menu bar did not come to hold five menus";
    ASSERT_TRUE(CloseHelpWindow());

    // The board is centred on the whole 1024 x 768 screen, below the menu bar.
    QPoint board = geometry->Client.topLeft() + QPoint((1024 - 400) / 2, menuBarHeight + (768 - 330) / 2);
    struct Pointing {
        const char* Circle;
        QPoint Centre; // on the board
        std::string Popup;
    };
    const Pointing pointings[] = {
        {"AddressCircle", {200, 111}, "^Base Address$"},
        {"DriverCircleA", {125, 72}, "^Output Drivers$"},
        {"DriverCircleB", {125, 220}, "^Output Drivers$"},
        {"CalibrationCircle", {330, 253}, "^Calibration Trimmer$"},
    };
    for (const Pointing& pointing : pointings) {
        SCOPED_TRACE(pointing.Circle);
        QPoint at = board + pointing.Centre;
        desktop->MoveMouse(at.x(), at.y());
        EXPECT_TRUE(WaitUntil([&] { return !desktop->FindWindows(ProgramId(), pointing.Popup).empty(); },
                              settleTimeout))
            << "no popup " << pointing.Popup;
        // Away to the empty corner: the popup closes before the next circle is pointed at.
        desktop->MoveMouse(geometry->Client.left() + 20, geometry->Client.bottom() - 20);
        EXPECT_TRUE(WaitUntil([&] { return desktop->FindWindows(ProgramId(), pointing.Popup).empty(); },
                              settleTimeout));
    }
}

} // namespace
