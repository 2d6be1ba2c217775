#include "BoardCheck.h"

#include "platform/Forms.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> warningTexts(const BoardReport& report) {
    std::vector<std::string> texts;
    for (const BoardFinding& warning : report.Warnings)
        texts.push_back(warning.Text);
    return texts;
}

std::vector<std::string> errorLines(const BoardReport& report) {
    std::vector<std::string> lines;
    for (const BoardFinding& error : report.Errors)
        lines.push_back(FormatFinding(report.FileName, error, "error"));
    return lines;
}

struct FixtureCase {
    const char* Name;
    const char* Path;
    std::vector<std::string> Warnings;
};

TEST(BoardCheck, FixturesGiveExactlyTheirWarnings) {
    const FixtureCase cases[] = {
        {"the product's board", PRODUCT_BOARD_PATH, {}},
        {"the tour board", TOUR_BOARD_PATH, {"board image BoardImage1 has no picture"}},
        {"the card maker's slips",
         SLIPS_BOARD_PATH,
         {
             "board image PhotoBoard starts the tour at UntitledCircle, which no menu lists: its Title is "
             "empty",
             "circle EdgeCircle at (280, 10) 40 x 40 is not inside the photograph of PhotoBoard, which "
             "covers (0, 0) 300 x 200",
             "board image CentredBoard starts the tour at StrayCircle, which is not one of its circles",
             "board image CentredBoard starts the tour at StrayCircle, which no menu lists: it is not on a "
             "board image",
             "circle CornerCircle at (10, 10) 40 x 40 is not inside the photograph of CentredBoard, which "
             "covers (50, 52) 600 x 495",
             "board image BareBoard has no picture",
             "board image BareBoard starts the tour at BareCircle, which no menu lists: BareBoard has no "
             "Menu",
             "circle StrayCircle is on MainForm, not on a board image",
             "jumper drawings J2 and J3 overlap on JumperPanel",
             "option panel QuietPanel is shown by no circle: the circles that name it have CreatePopup False",
             "option panel SparePanel is shown by no circle: no circle names it as its RadioPanel",
         }},
    };
    for (const FixtureCase& fixture : cases) {
        SCOPED_TRACE(fixture.Name);
        BoardReport report = CheckBoardFile(fixture.Path);
        EXPECT_EQ(errorLines(report), std::vector<std::string>{});
        ASSERT_NE(report.Form, nullptr);
        EXPECT_EQ(warningTexts(report), fixture.Warnings);
        // The checked window's creation handler arranged idle work that must not outlive the check.
        EXPECT_FALSE(Application->OnIdle);
    }
}

TEST(BoardCheck, AWarningPointsAtTheLineThatDeclaresItsComponent) {
    BoardReport report = CheckBoardFile(SLIPS_BOARD_PATH);
    ASSERT_GE(report.Warnings.size(), 2u);
    EXPECT_EQ(FormatFinding(report.FileName, report.Warnings[1], "warning"),
              std::string(SLIPS_BOARD_PATH) +
                  ":29: warning: circle EdgeCircle at (280, 10) 40 x 40 is not "
                  "inside the photograph of PhotoBoard, which covers (0, 0) 300 x 200");
}

struct BrokenCase {
    const char* Name;
    const char* Text;
    const char* Error; // after "file:"
};

TEST(BoardCheck, ABrokenDefinitionGivesItsErrorWithFileAndLine) {
    const BrokenCase cases[] = {
        {"unknown class", "object MainForm: TMainForm\n  object Thing: TNoSuchThing\n  end\nend\n",
         "2: error: unknown class 'TNoSuchThing'"},
        {"reference to nothing",
         "object MainForm: TMainForm\n  object BoardImage1: TBoardImage\n    First = Nowhere\n  end\nend\n",
         "3: error: "},
        {"photograph missing",
         "object MainForm: TMainForm\n  object BoardImage1: TBoardImage\n"
         "    Picture.Data = TJPEGImage('missing.jpg')\n  end\nend\n",
         "3: error: "},
    };
    for (const BrokenCase& broken : cases) {
        SCOPED_TRACE(broken.Name);
        QTemporaryDir directory;
        ASSERT_TRUE(directory.isValid());
        std::string path = directory.filePath("Broken.board").toStdString();
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(broken.Text);
        file.close();

        BoardReport report = CheckBoardFile(path);
        EXPECT_EQ(report.Form, nullptr);
        ASSERT_EQ(report.Errors.size(), 1u);
        EXPECT_EQ(report.Warnings.size(), 0u);
        std::string line = FormatFinding(report.FileName, report.Errors[0], "error");
        EXPECT_TRUE(line.starts_with(path + ":" + broken.Error)) << line;
    }
}

TEST(BoardCheckCommand, RendersTheProductBoardAndItsPopup) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    QProcess checker;
    // Without a display and without a platform chosen, the checker picks the headless one itself.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(name);
    checker.setProcessEnvironment(environment);
    checker.start(CHECKER_PATH, {"--png", directory.path(), PRODUCT_BOARD_PATH});
    ASSERT_TRUE(checker.waitForFinished(60000));
    EXPECT_EQ(checker.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(checker.exitCode(), 0) << checker.readAllStandardError().toStdString();

    for (const char* name : {"MainForm.png", "BaseHighlight.png"}) {
        SCOPED_TRACE(name);
        QImage image(QDir(directory.path()).filePath(name));
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(image.width(), 0);
        EXPECT_GT(image.height(), 0);
        // A window grabbed before it painted is one flat colour.
        bool varied = false;
        for (int y = 0; y < image.height() && !varied; y += 3)
            for (int x = 0; x < image.width() && !varied; x += 3)
                varied = image.pixel(x, y) != image.pixel(0, 0);
        EXPECT_TRUE(varied);
    }
}

struct CommandCase {
    const char* Name;
    QStringList Arguments;
    int ExitCode;
};

TEST(BoardCheckCommand, ExitStatusFollowsErrorsAndStrictness) {
    const CommandCase cases[] = {
        {"clean", {PRODUCT_BOARD_PATH}, 0},     {"clean and strict", {"--strict", PRODUCT_BOARD_PATH}, 0},
        {"warnings", {SLIPS_BOARD_PATH}, 0},    {"warnings and strict", {"--strict", SLIPS_BOARD_PATH}, 1},
        {"no such file", {"no-such.board"}, 1}, {"no file given", {"--strict"}, 2},
    };
    for (const CommandCase& command : cases) {
        SCOPED_TRACE(command.Name);
        QProcess checker;
        checker.start(CHECKER_PATH, command.Arguments);
        ASSERT_TRUE(checker.waitForFinished(60000));
        EXPECT_EQ(checker.exitCode(), command.ExitCode) << checker.readAllStandardError().toStdString();
    }
}

} // namespace
