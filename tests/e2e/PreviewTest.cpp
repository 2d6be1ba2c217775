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

} // namespace
