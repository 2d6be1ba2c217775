/*
 * Tests the board checker in two ways. In process, CheckBoardFile returns a report with the built
 * window and its errors and warnings, each tied to the line that declares its component. As a
 * command-line program at CHECKER_PATH, started with QProcess, it is judged by its exit code, its
 * standard error and output, and the PNG pictures it writes. Fixture boards come from paths given
 * at build time, while broken and hostile boards are written into temporary folders that vanish
 * with each case. The --watch test keeps one checker running across several edits of a copied
 * board and reads its growing output between saves.
 */
#include "BoardCheck.h"

#include "platform/Forms.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <sstream>

namespace {

// Texts only, so the comparison ignores where each warning points.
std::vector<std::string> warningTexts(const BoardReport& report) {
    std::vector<std::string> texts;
    for (const BoardFinding& warning : report.Warnings)
        texts.push_back(warning.Text);
    return texts;
}

// Formats each error as the checker prints it, so a failing expectation shows file, line and text
// together.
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
    // Each list is compared whole and in the checker's order, so a new, missing or reordered
    // warning fails the case.
    const FixtureCase cases[] = {
        {"the product's board", PRODUCT_BOARD_PATH, {}},
        {"the example board", EXAMPLE_BOARD_PATH, {}},
        {"the tour board", TOUR_BOARD_PATH, {"board image BoardImage1 has no picture"}},
        {"the card maker's slips",
         SLIPS_BOARD_PATH,
         {
             "board image PhotoBoard starts the tour at UntitledCircle, which no menu lists: its Title is "
             "empty",
             "circle EdgeCircle at (280, 10) 40 x 40 is not inside the photograph of PhotoBoard, which "
             "covers (0, 0) 300 x 200",
             "circle FlatCircle is 0 x 40 pixels (a width or height below 1 counts as 0): it is never drawn, "
             "and no pointer can enter it to open its popup",
             "circle InsideOutCircle is 0 x 0 pixels (a width or height below 1 counts as 0): it is never "
             "drawn, and no pointer can enter it to open its popup",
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
        // Comparing with an empty vector prints every unexpected error line on failure, which a
        // count would not.
        EXPECT_EQ(errorLines(report), std::vector<std::string>{});
        // Without a window the warnings mean nothing, so the test stops here.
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
                  ":30: warning: circle EdgeCircle at (280, 10) 40 x 40 is not "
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
        // A fresh folder for each case, removed when the iteration ends.
        QTemporaryDir directory;
        ASSERT_TRUE(directory.isValid());
        std::string path = directory.filePath("Broken.board").toStdString();
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(broken.Text);
        // Closed, and so flushed, before the checker reads the file.
        file.close();

        BoardReport report = CheckBoardFile(path);
        // An unreadable definition gives no window and exactly one error.
        EXPECT_EQ(report.Form, nullptr);
        ASSERT_EQ(report.Errors.size(), 1u);
        EXPECT_EQ(report.Warnings.size(), 0u);
        std::string line = FormatFinding(report.FileName, report.Errors[0], "error");
        // The line must start with the full path given, then the line number and "error:", as in
        // /tmp/x/Broken.board:2: error: unknown class 'TNoSuchThing'.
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
    // --png names the folder where the main window and the circle's popup are drawn.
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
        // Samples every third pixel in each direction and stops at the first one that differs from
        // the top-left pixel.
        for (int y = 0; y < image.height() && !varied; y += 3)
            for (int x = 0; x < image.width() && !varied; x += 3)
                varied = image.pixel(x, y) != image.pixel(0, 0);
        EXPECT_TRUE(varied);
    }
}

// A board of one board image and one circle; photo names its photograph, circle holds the
// circle's lines (from line 11) and more holds further components of the main window.
std::string boardWith(const std::string& photo, const std::string& circle, const std::string& more = "") {
    // The numbers after the lines count the lines of the result, and the expected messages below
    // depend on them; adding or removing a line here shifts every expected line number.
    return "object MainForm: TMainForm\n"        // 1
           "  Width = 812\n"                     // 2
           "  Height = 612\n"                    // 3
           "  Menu = MainMenu1\n"                // 4
           "  object BoardImage1: TBoardImage\n" // 5
           "    Width = 400\n"                   // 6
           "    Height = 330\n"                  // 7
           "    Menu = MainMenu1\n"              // 8
           "    Picture.Data = TJPEGImage('" +
           photo +
           "')\n"                 // 9
           "    Stretch = True\n" // 10
           + circle + "  end\n" + more +
           "  object MainMenu1: TMainMenu\n"
           "    object Help1: TMenuItem\n"
           "      Caption = '&Help'\n"
           "    end\n"
           "  end\n"
           "end\n";
}

std::string circleNamed(const std::string& name, const std::string& properties = "") {
    return "    object " + name +
           ": TBoardHighlight\n" // 11
           "      Left = 20\n"
           "      Top = 20\n"
           "      Width = 40\n"
           "      Height = 40\n"
           "      Title = '&Part'\n" +
           properties + "    end\n";
}

struct HostileCase {
    const char* Name;
    std::function<std::string(const QDir& folder)> Arrange; // writes the files, returns the board's text
    bool Pictures;                                          // with --png
    int ExitCode;
    std::vector<std::string> Errors; // standard error, after "<board file>:"
    std::vector<std::string> Output; // standard output, with "<folder>/" for the pictures' folder
};

// Card makers' files that once hung the checker, crashed it or answered with the standard
// library's bare words. Each now ends, with a message that says what is wrong at which line.
TEST(BoardCheckCommand, HostileFilesGiveAMessageWithTheirLineAndNeverHangOrCrash) {
    const std::string photo = "photo.jpg";
    // Uses the product's own photograph, found next to its board file, so the cases about other
    // faults have a real JPEG.
    auto copyPhoto = [](const QDir& folder) {
        ASSERT_TRUE(QFile::copy(QString(PRODUCT_BOARD_PATH).replace("TMainForm.board", "TQ5210.jpg"),
                                folder.filePath("photo.jpg")));
    };
    // 300 characters, over the 255 a file name may have once ".png" is added.
    const std::string longName(300, 'L');
    const HostileCase cases[] = {
        {"a photograph that is a pipe",
         [&](const QDir& folder) {
             // Opening a named pipe for reading blocks until a writer appears, which is how such a
             // photograph could hang a check.
             EXPECT_EQ(mkfifo(folder.filePath("pipe.jpg").toLocal8Bit().constData(), 0600), 0);
             return boardWith("pipe.jpg", circleNamed("Part1"));
         },
         false,
         1,
         {"9: error: cannot read '<folder>/pipe.jpg': it is a named pipe, not a regular file"},
         {}},
        {"a photograph that is the endless /dev/zero",
         [&](const QDir& folder) {
             // /dev/zero never reaches end of file, so reading it whole never finishes.
             EXPECT_TRUE(QFile::link("/dev/zero", folder.filePath("zero.jpg")));
             return boardWith("zero.jpg", circleNamed("Part1"));
         },
         false,
         1,
         {"9: error: cannot read '<folder>/zero.jpg': it is a character device, not a regular file"},
         {}},
        {"a circle inside the option panel it shows",
         [&](const QDir& folder) {
             copyPhoto(folder);
             return boardWith(photo, "",
                              "  object Panel1: TRadioPanel\n" // 12
                              "    Left = 450\n"
                              "    Width = 177\n"
                              "    Height = 163\n"
                              "    object Looped: TBoardHighlight\n" // 16
                              "      RadioPanel = Panel1\n"
                              "      Title = '&Loop'\n"
                              "    end\n"
                              "  end\n");
         },
         true,
         1,
         {"16: error: circle Looped would be held by its own popup: Looped shows option panel Panel1, which "
          "holds circle Looped. Place the circle on a board image, outside the panels it shows"},
         {}},
        {"a circle's name too long for a file name",
         [&](const QDir& folder) {
             copyPhoto(folder);
             // MainForm.png is still written; only the long-named circle's picture fails, and that
             // one error sets exit code 1.
             return boardWith(photo, circleNamed(longName));
         },
         true,
         1,
         {"11: error: cannot write <folder>/png/" + longName + ".png: the name " + longName.substr(0, 20) +
          "... is 300 characters long, and with \".png\" a file name here may have at most 255"},
         {"MainForm: <folder>/png/MainForm.png", longName + ": not written"}},
        {"circles of no size",
         [&](const QDir& folder) {
             copyPhoto(folder);
             // Warnings alone leave the exit code at 0, and neither circle gets a popup picture.
             return boardWith(photo, circleNamed("Flat", "      Width = 0\n") +
                                         circleNamed("InsideOut", "      Width = -5\n      Height = -5\n"));
         },
         true,
         0,
         {"11: warning: circle Flat is 0 x 40 pixels (a width or height below 1 counts as 0): it is never "
          "drawn, and no pointer can enter it to open its popup",
          "19: warning: circle InsideOut is 0 x 0 pixels (a width or height below 1 counts as 0): it is "
          "never "
          "drawn, and no pointer can enter it to open its popup"},
         {"MainForm: <folder>/png/MainForm.png",
          "Flat: no popup to render: the circle is 0 x 40 pixels, which no pointer can enter",
          "InsideOut: no popup to render: the circle is 0 x 0 pixels, which no pointer can enter"}},
        {"a circle outside the window",
         [&](const QDir& folder) {
             copyPhoto(folder);
             std::string text = boardWith(photo, circleNamed("Far", "      Left = 300\n"));
             // With the board image at Left 700, the circle at Left 300 lies past the window's 812
             // pixels. The two lines added here and the one removed below move the circle's object
             // line from 11 to 12, where the warning points.
             text.replace(text.find("    Width = 400\n"), 0, "    Left = 700\n    CenterOnForm = False\n");
             // Without a menu bar the window's client area is all of it, whatever the fonts.
             text.erase(text.find("  Menu = MainMenu1\n"), 19);
             return text;
         },
         true,
         0,
         {"12: warning: circle Far lies outside the main window's client area (812 x 612 pixels), so "
          "MainForm.png does not show it"},
         {"MainForm: <folder>/png/MainForm.png", "Far: <folder>/png/Far.png"}},
        {"a popup larger than any picture",
         [&](const QDir& folder) {
             copyPhoto(folder);
             // 32767 is the largest signed 16-bit size; the popup holding such a panel is too
             // large for a picture, and the checker reports the size it would need.
             return boardWith(photo, circleNamed("Huge", "      RadioPanel = HugePanel\n"),
                              "  object HugePanel: TRadioPanel\n"
                              "    Width = 32767\n"
                              "    Height = 32767\n"
                              "  end\n");
         },
         true,
         1,
         {"11: error: cannot write <folder>/png/Huge.png: the window is 32771 x 32880 pixels, more than one "
          "picture can hold"},
         {"MainForm: <folder>/png/MainForm.png", "Huge: not written"}},
        {"a source file",
         [](const QDir&) { return std::string("#include <cstdio>\nint main() {}\n"); },
         false,
         1,
         {"1: error: this is not a board definition, which begins with 'object Name: TClassName'; this file "
          "begins with '#include <cstdio>'"},
         {}},
        {"a program",
         [](const QDir&) {
             // The first 64 KiB of the checker's own executable serve as a binary board file.
             QFile program(CHECKER_PATH);
             EXPECT_TRUE(program.open(QIODevice::ReadOnly));
             return program.read(65536).toStdString();
         },
         false,
         1,
         {"1:9: error: this is a binary file, not a board definition saved as UTF-8 text"},
         {}},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir directory;
        ASSERT_TRUE(directory.isValid());
        const QDir folder(directory.path());
        const std::string board = folder.filePath("Hostile.board").toStdString();
        {
            // Written inside its own block so the QFile closes, and flushes, before the checker
            // starts.
            std::string text = c.Arrange(folder);
            QFile file(QString::fromStdString(board));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Written with an explicit length so text holding zero bytes, such as the
            // executable's, is kept whole.
            file.write(text.data(), static_cast<qint64>(text.size()));
        }
        QStringList arguments;
        if (c.Pictures)
            arguments << "--png" << folder.filePath("png");
        arguments << QString::fromStdString(board);
        QProcess checker;
        checker.start(CHECKER_PATH, arguments);
        // A hung checker is killed and reaped so the case fails without stalling the rest; the
        // output checks are skipped, since a killed run's output proves nothing.
        if (!checker.waitForFinished(60000)) {
            ADD_FAILURE() << "the checker hangs";
            checker.kill();
            checker.waitForFinished();
            continue;
        }
        // A crash is reported as such; its exit code and streams are not compared.
        if (checker.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "the checker crashed";
            continue;
        }
        EXPECT_EQ(checker.exitCode(), c.ExitCode);

        // Keeps only non-empty lines, so a trailing newline adds no empty entry.
        auto lines = [&](const QByteArray& bytes) {
            std::vector<std::string> result;
            for (const QByteArray& line : bytes.split('\n'))
                if (!line.isEmpty())
                    result.push_back(line.toStdString());
            return result;
        };
        // Replaces every "<folder>" with the case's temporary folder; 8 is the marker's length.
        auto placed = [&](std::string text) {
            for (size_t at; (at = text.find("<folder>")) != std::string::npos;)
                text.replace(at, 8, folder.path().toStdString());
            return text;
        };
        std::vector<std::string> errors, output;
        for (const std::string& line : c.Errors)
            errors.push_back(board + ":" + placed(line));
        for (const std::string& line : c.Output)
            output.push_back(placed(line));
        std::vector<std::string> reported = lines(checker.readAllStandardError());
        EXPECT_EQ(reported, errors);
        EXPECT_EQ(lines(checker.readAllStandardOutput()), output);
        // A reported line holding names of the standard library's internals would mean an
        // exception's bare text reached the card maker.
        for (const std::string& line : reported)
            for (const char* bare : {"std::", "basic_string", "vector::", "_M_"})
                EXPECT_EQ(line.find(bare), std::string::npos) << line;
    }
}

struct CommandCase {
    const char* Name;
    QStringList Arguments;
    int ExitCode;
};

TEST(BoardCheckCommand, ExitStatusFollowsErrorsAndStrictness) {
    // The table gives 0 when there are no errors, even with warnings unless --strict is given; 1
    // for errors, a missing file or warnings under --strict; 2 when no board file is named.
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
        // Standard error is attached so a wrong code shows what the checker said.
        EXPECT_EQ(checker.exitCode(), command.ExitCode) << checker.readAllStandardError().toStdString();
    }
}

} // namespace

namespace {

// A failed open is reported but does not stop the test; the result is then empty.
std::string readWhole(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

void writeWhole(const QString& path, const std::string& text) {
    QFile file(path);
    // Truncate, so a shorter text leaves no tail of the old file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text.data(), static_cast<qint64>(text.size()));
}

std::string withReplaced(std::string text, const std::string& what, const std::string& with) {
    // Replaces only the first occurrence; a missing one fails the expectation and returns the text
    // unchanged.
    size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

// The lines the watching checker printed for its check number count, once it printed the next
// header or the lines stopped coming.
std::vector<std::string> reportOfCheck(const std::string& output, int count) {
    // A "check N of " header starts the wanted block, and the next header ends it once lines were
    // collected; headers of earlier checks only keep inside false. The trailing " of " stops count
    // 1 from matching check 10. With checks 1, 2 and 3 printed and count 2, the result is check
    // 2's header and the lines before check 3's header.
    std::vector<std::string> lines;
    std::istringstream stream(output);
    std::string line;
    bool inside = false;
    while (std::getline(stream, line)) {
        if (line.starts_with("check ")) {
            inside = line.starts_with("check " + std::to_string(count) + " of ");
            if (!inside && !lines.empty())
                break;
        }
        if (inside)
            lines.push_back(line);
    }
    return lines;
}

} // namespace

// A card maker's session with --watch: each save is checked and drawn again, and only what changed
// since the check before is printed.
TEST(BoardCheckCommand, WatchPrintsWhatEachSaveChanged) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString board = folder.filePath("TMainForm.board");
    const QString photo = folder.filePath("TQ5210.jpg");
    const QString pictures = folder.filePath("png");
    ASSERT_TRUE(QFile::copy(PRODUCT_BOARD_PATH, board));
    ASSERT_TRUE(QFile::copy(QFileInfo(PRODUCT_BOARD_PATH).dir().filePath("TQ5210.jpg"), photo));
    const std::string original = readWhole(board);
    // The circle moves to Left 390; with its width of 33 it reaches 423, past the photograph's 400
    // pixels, so check 2 warns.
    const std::string moved = withReplaced(original, "Left = 240", "Left = 390");
    const std::string b = board.toStdString(), p = pictures.toStdString();
    const std::string offPhoto = b +
                                 ":34: warning: circle BaseHighlight at (390, 152) 33 x 73 is not inside the "
                                 "photograph of BoardImage1, which covers (0, 0) 400 x 330";
    const std::string brokenLine = b + ":36: error: expected a property name, 'object' or 'end', found '='";

    struct Save {
        const char* Name;
        std::function<void()> Edit;
        std::vector<std::string> Report; // after the check's header
    };
    // In each report "+" marks a finding or picture new since the check before, "-" one that is
    // gone, and "~" a picture drawn again that changed. A save that changes nothing visible prints
    // only the header with "nothing changed".
    const Save saves[] = {
        {"the circle moved off the photograph",
         [&] { writeWhole(board, moved); },
         {"check 2 of " + b + ": passes", "+ " + offPhoto, "~ MainForm: " + p + "/MainForm.png",
          "~ BaseHighlight: " + p + "/BaseHighlight.png"}},
        {"a line broken",
         [&] { writeWhole(board, withReplaced(moved, "Left = 390", "Left = ")); },
         {"check 3 of " + b + ": fails", "- " + offPhoto, "- MainForm: " + p + "/MainForm.png",
          "- BaseHighlight: " + p + "/BaseHighlight.png", "+ " + brokenLine}},
        {"mended, saved by renaming a new file over the old",
         [&] {
             // Renaming a new file over the board replaces the file rather than rewriting it, so
             // the checker has to notice a new file at the same path.
             writeWhole(board + ".new", original);
             ASSERT_EQ(
                 std::rename((board + ".new").toLocal8Bit().constData(), board.toLocal8Bit().constData()), 0);
         },
         {"check 4 of " + b + ": passes", "- " + brokenLine, "+ MainForm: " + p + "/MainForm.png",
          "+ BaseHighlight: " + p + "/BaseHighlight.png"}},
        {"a comment written above everything, in place",
         [&] { writeWhole(board, "// The board, with a note.\n" + original); },
         {"check 5 of " + b + ": passes, nothing changed"}},
        {"a caption of the option panel changed",
         [&] { writeWhole(board, withReplaced(original, "'Filter 7'", "'Filter seven'")); },
         {"check 6 of " + b + ": passes", "~ BaseHighlight: " + p + "/BaseHighlight.png"}},
        {"the photograph saved again",
         [&] { writeWhole(photo, readWhole(photo)); },
         {"check 7 of " + b + ": passes, nothing changed"}},
    };

    QProcess checker;
    // --watch keeps the checker running; each save below leads to a new numbered check.
    checker.start(CHECKER_PATH, {"--watch", "--png", pictures, board});
    ASSERT_TRUE(checker.waitForStarted());
    std::string output;
    // Reads standard output in 200 ms steps until done holds, 60 seconds pass or the checker
    // exits; output keeps growing across calls.
    auto waitForOutput = [&](const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 60000 && checker.state() == QProcess::Running) {
            checker.waitForReadyRead(200);
            output += checker.readAllStandardOutput().toStdString();
        }
        return done();
    };
    // The "watching" line ends check 1's report, so the first check is complete once it appears.
    ASSERT_TRUE(waitForOutput([&] { return output.find("watching ") != std::string::npos; })) << output;
    EXPECT_EQ(reportOfCheck(output, 1),
              (std::vector<std::string>{"check 1 of " + b + ": passes", "+ MainForm: " + p + "/MainForm.png",
                                        "+ BaseHighlight: " + p + "/BaseHighlight.png",
                                        "watching " + b + " and its photographs; stop with Ctrl+C"}));

    // Check 1 ran at start, so save k is expected as check k + 1.
    int count = 1;
    for (const Save& save : saves) {
        SCOPED_TRACE(save.Name);
        save.Edit();
        ++count;
        // The report is printed in one piece; it is complete once it has as many lines as expected.
        EXPECT_TRUE(waitForOutput([&] { return reportOfCheck(output, count).size() >= save.Report.size(); }))
            << output;
        // Compared whole, so an extra or missing line fails the save.
        EXPECT_EQ(reportOfCheck(output, count), save.Report);
    }
    // Watching never ends by itself, so the checker is killed.
    checker.kill();
    checker.waitForFinished();
}

// The example board for card makers uses everything the guide offers and passes a release's check:
// strictly, every popup rendered, not a word on either stream.
TEST(BoardCheckCommand, TheExampleBoardPassesStrictlyWithoutAWord) {
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    QProcess checker;
    checker.start(CHECKER_PATH, {"--strict", "--png", pictures.path(), EXAMPLE_BOARD_PATH});
    ASSERT_TRUE(checker.waitForFinished(60000));
    EXPECT_EQ(checker.exitCode(), 0);
    // An empty standard error means no warning and no error at all.
    EXPECT_EQ(checker.readAllStandardError().toStdString(), "");
    // Sorted by name so the comparison does not depend on the order the files were written.
    QStringList written = QDir(pictures.path()).entryList({"*.png"}, QDir::Files, QDir::Name);
    EXPECT_EQ(written, (QStringList{"AddressCircle.png", "CalibrationCircle.png", "DriverCircleA.png",
                                    "DriverCircleB.png", "MainForm.png"}));
}
