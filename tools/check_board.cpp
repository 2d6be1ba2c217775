// tq5210-check-board: checks a board definition for card makers. It loads the definition through
// the program's own reader and components, reports errors and the warnings a card maker needs, and
// with --png renders the main window and each circle's popup offscreen. With --watch it checks
// again whenever the definition or its photograph changes and reports what changed; with --show it
// opens the board as the guide shows it and reloads it on every change.
#include "BoardCheck.h"
#include "BoardPreview.h"
#include "BoardRender.h"

#include "SetupCtrls/Register.h"

#include "platform/FileWatch.h"
#include "platform/Forms.h"
#include "platform/JPEGImage.h"
#include "platform/Reader.h"
#include "platform/Register.h"
#include "platform/StdCtrls.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string_view>

namespace {

void printUsage(std::ostream& out) {
    out << "usage: tq5210-check-board [--strict] [--png DIR] [--watch] BOARD_FILE\n"
           "       tq5210-check-board --show BOARD_FILE\n"
           "  Reads BOARD_FILE (with its photograph next to it) as the guide does and reports\n"
           "  errors and warnings. Exit status: 0 clean or warnings only, 1 errors (or warnings\n"
           "  with --strict), 2 bad usage.\n"
           "  --strict   treat warnings as errors\n"
           "  --png DIR  save the main window and each circle's popup as PNG files in DIR\n"
           "  --watch    check again on every change of the file or its photograph and print\n"
           "             what changed since the last check; runs until interrupted\n"
           "  --show     open the board as the guide shows it and reload it on every change;\n"
           "             an error shows in the window in the board's place\n";
}

struct Options {
    std::string BoardFile;
    std::string PngDirectory;
    bool Strict = false;
    bool Watch = false;
    bool Show = false;
};

bool parseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--strict")
            options.Strict = true;
        else if (argument == "--watch")
            options.Watch = true;
        else if (argument == "--show")
            options.Show = true;
        else if (argument == "--png" && i + 1 < argc)
            options.PngDirectory = argv[++i];
        else if (argument.starts_with("-") || !options.BoardFile.empty())
            return false;
        else
            options.BoardFile = argument;
    }
    // The preview is a window of its own: checking options do not go with it.
    if (options.Show && (options.Watch || options.Strict || !options.PngDirectory.empty()))
        return false;
    return !options.BoardFile.empty();
}

// One line of a check's report: a finding ("file:line: severity: text") or a picture written.
struct ReportLine {
    std::string Text;
    // What makes it the same line in the next check: a finding without its line number (lines
    // move when the author writes above them), a picture by its file.
    std::string Identity;
    bool ToErrorStream = true;
    // What a picture shows (the bytes of its file); a picture that changed is reported as redrawn.
    std::string Content;
};

struct CheckRun {
    std::vector<ReportLine> Lines;
    bool Failed = false;
};

std::string fileContent(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

CheckRun checkOnce(const Options& options, std::vector<std::string>& runErrors) {
    CheckRun run;
    runErrors.clear();
    BoardReport report = CheckBoardFile(options.BoardFile);
    auto finding = [&](const BoardFinding& found, std::string_view severity) {
        run.Lines.push_back({FormatFinding(report.FileName, found, severity),
                             std::string(severity) + ": " + found.Text, true});
    };
    for (const BoardFinding& error : report.Errors)
        finding(error, "error");
    for (const BoardFinding& warning : report.Warnings)
        finding(warning, "warning");

    for (const std::string& error : runErrors)
        finding({0, 0, error}, "error");

    bool renderErrors = false, renderWarnings = false;
    if (report.Form && !options.PngDirectory.empty()) {
        RenderReport rendered = RenderBoard(*report.Form, options.PngDirectory);
        for (const RenderedImage& image : rendered.Images) {
            std::string text =
                image.Component + ": " + (image.FileName.empty() ? image.Problem : image.FileName);
            run.Lines.push_back(
                {text, text, false, image.FileName.empty() ? "" : fileContent(image.FileName)});
        }
        // Each finding points at the line that declares its component.
        for (const RenderFinding& found : rendered.Findings) {
            int line = found.Component.empty() ? 0 : DefinitionLineOf(report.Text, found.Component);
            finding({line, 0, found.Text}, found.Error ? "error" : "warning");
            (found.Error ? renderErrors : renderWarnings) = true;
        }
    }

    run.Failed = !report.Errors.empty() || !runErrors.empty() || renderErrors ||
                 (options.Strict && (!report.Warnings.empty() || renderWarnings));
    return run;
}

void printRun(const CheckRun& run) {
    for (const ReportLine& line : run.Lines)
        (line.ToErrorStream ? std::cerr : std::cout) << line.Text << '\n';
}

// What changed from one check to the next, after a summary of the new check: the lines that are
// gone ("-"), those that are new ("+") and the pictures drawn anew with a different look ("~").
void printChanges(const Options& options, int count, const CheckRun& before, const CheckRun& after) {
    auto byIdentity = [](const CheckRun& run) {
        std::multimap<std::string, const ReportLine*> found;
        for (const ReportLine& line : run.Lines)
            found.emplace(line.Identity, &line);
        return found;
    };
    std::multimap<std::string, const ReportLine*> old = byIdentity(before), now = byIdentity(after);
    std::vector<std::string> changes;
    for (const ReportLine& line : before.Lines)
        if (auto found = now.find(line.Identity); found != now.end())
            now.erase(found);
        else
            changes.push_back("- " + line.Text);
    for (const ReportLine& line : after.Lines)
        if (auto found = old.find(line.Identity); found == old.end()) {
            changes.push_back("+ " + line.Text);
        } else {
            if (found->second->Content != line.Content)
                changes.push_back("~ " + line.Text);
            old.erase(found);
        }
    std::cout << "check " << count << " of " << options.BoardFile << ": "
              << (after.Failed ? "fails" : "passes");
    if (changes.empty())
        std::cout << ", nothing changed";
    std::cout << '\n';
    for (const std::string& change : changes)
        std::cout << change << '\n';
    std::cout.flush();
}

int watchBoard(const Options& options, std::vector<std::string>& runErrors) {
    // The watch starts before the first check, so that a save made while the check runs is
    // checked in its turn.
    TFileWatch watch;
    auto watchFiles = [&] {
        std::vector<std::string> files{options.BoardFile};
        std::string text;
        try {
            text = DefinitionReader::ReadTextFile(options.BoardFile);
        } catch (const std::exception&) {
        }
        for (const std::string& picture : PictureFilesOf(text, options.BoardFile))
            files.push_back(picture);
        if (files != watch.Files())
            watch.SetFiles(files);
    };
    watchFiles();

    CheckRun last = checkOnce(options, runErrors);
    int count = 1;
    std::cout << "check 1 of " << options.BoardFile << ": " << (last.Failed ? "fails" : "passes") << '\n';
    for (const ReportLine& line : last.Lines)
        std::cout << "+ " << line.Text << '\n';
    std::cout << "watching " << options.BoardFile << " and its photographs; stop with Ctrl+C\n";
    std::cout.flush();

    watch.OnChange = [&](const std::vector<std::string>&) {
        watchFiles();
        CheckRun run = checkOnce(options, runErrors);
        printChanges(options, ++count, last, run);
        last = std::move(run);
    };
    return Application->Run();
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        printUsage(std::cout);
        return 0;
    }
    if (!parseArguments(argc, argv, options)) {
        printUsage(std::cerr);
        return 2;
    }

    std::vector<std::string> runErrors;

    if (!options.Show) {
        // The check opens windows only to render them: no display is needed unless the user asks
        // for one.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Qt's own notes about the platform (a headless one cannot raise windows) are not about
        // the board.
        setenv("QT_LOGGING_RULES", "*.warning=false", 0);
    }
    JPEGSupport jpeg;
    RegisterStandardClasses();
    RegisterSetupCtrls();
    int qtArgc = 1;
    TApplication application(qtArgc, argv);

    if (options.Show) {
        application.SetIcon(":/Settings.ico");
        // What each read found goes to the error stream too, as the check reports it.
        BoardPreview preview(options.BoardFile, [](const std::vector<std::string>& findings) {
            std::cerr << "preview: read " << (findings.empty() ? "cleanly" : "with findings") << '\n';
            for (const std::string& finding : findings)
                std::cerr << finding << '\n';
            std::cerr.flush();
        });
        return application.Run();
    }

    // Errors the program would show in a message box (an exception in a paint or handler) are
    // reported like the others, and nothing waits for a click.
    Services().MessageBox = [&](const std::string& text, const std::string&, int) {
        runErrors.push_back(text);
        return IDOK;
    };

    if (options.Watch)
        return watchBoard(options, runErrors);
    CheckRun run = checkOnce(options, runErrors);
    printRun(run);
    return run.Failed ? 1 : 0;
}
