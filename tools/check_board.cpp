// tq5210-check-board: checks a board definition for card makers. It loads the definition through
// the program's own reader and components, reports errors and the warnings a card maker needs, and
// with --png renders the main window and each circle's popup offscreen.
#include "BoardCheck.h"
#include "BoardRender.h"

#include "SetupCtrls/Register.h"

#include "platform/Forms.h"
#include "platform/JPEGImage.h"
#include "platform/Register.h"
#include "platform/StdCtrls.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace {

void printUsage(std::ostream& out) {
    out << "usage: tq5210-check-board [--strict] [--png DIR] BOARD_FILE\n"
           "  Reads BOARD_FILE (with its photograph next to it) as the guide does and reports\n"
           "  errors and warnings. Exit status: 0 clean or warnings only, 1 errors (or warnings\n"
           "  with --strict), 2 bad usage.\n"
           "  --strict   treat warnings as errors\n"
           "  --png DIR  save the main window and each circle's popup as PNG files in DIR\n";
}

struct Options {
    std::string BoardFile;
    std::string PngDirectory;
    bool Strict = false;
};

bool parseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--strict")
            options.Strict = true;
        else if (argument == "--png" && i + 1 < argc)
            options.PngDirectory = argv[++i];
        else if (argument.starts_with("-") || !options.BoardFile.empty())
            return false;
        else
            options.BoardFile = argument;
    }
    return !options.BoardFile.empty();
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

    // The check opens windows only to render them: no display is needed unless the user asks for one.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt's own notes about the platform (a headless one cannot raise windows) are not about the board.
    setenv("QT_LOGGING_RULES", "*.warning=false", 0);
    JPEGSupport jpeg;
    RegisterStandardClasses();
    RegisterSetupCtrls();
    int qtArgc = 1;
    TApplication application(qtArgc, argv);
    // Errors the program would show in a message box (an exception in a paint or handler) are
    // reported like the others, and nothing waits for a click.
    Services().MessageBox = [&](const std::string& text, const std::string&, int) {
        runErrors.push_back(text);
        return IDOK;
    };

    BoardReport report = CheckBoardFile(options.BoardFile);
    for (const BoardFinding& error : report.Errors)
        std::cerr << FormatFinding(report.FileName, error, "error") << '\n';
    for (const BoardFinding& warning : report.Warnings)
        std::cerr << FormatFinding(report.FileName, warning, "warning") << '\n';

    for (const std::string& error : runErrors)
        std::cerr << FormatFinding(report.FileName, {0, 0, error}, "error") << '\n';

    bool renderErrors = false, renderWarnings = false;
    if (report.Form && !options.PngDirectory.empty()) {
        RenderReport rendered = RenderBoard(*report.Form, options.PngDirectory);
        for (const RenderedImage& image : rendered.Images)
            std::cout << image.Component << ": " << (image.FileName.empty() ? image.Problem : image.FileName)
                      << '\n';
        // Each finding points at the line that declares its component.
        for (const RenderFinding& finding : rendered.Findings) {
            int line = finding.Component.empty() ? 0 : DefinitionLineOf(report.Text, finding.Component);
            std::cerr << FormatFinding(report.FileName, {line, 0, finding.Text},
                                       finding.Error ? "error" : "warning")
                      << '\n';
            (finding.Error ? renderErrors : renderWarnings) = true;
        }
    }

    bool failed = !report.Errors.empty() || !runErrors.empty() || renderErrors ||
                  (options.Strict && (!report.Warnings.empty() || renderWarnings));
    return failed ? 1 : 0;
}
