// Checks a board definition for card makers: loads it into the program's own main window through
// the program's reader and components, and looks for what loads cleanly yet leaves the guide wrong
// (a circle off the photograph, a panel no circle shows, a tour that starts where no menu can
// follow, jumper drawings drawn over each other).
#pragma once

#include "template.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One thing the check found, at a line of the definition (0 when it concerns the whole file).
struct BoardFinding {
    int Line = 0;
    int Column = 0;
    std::string Text;
};

// A warning about one component of a loaded board.
struct BoardWarning {
    std::string Component;
    std::string Text;
};

struct BoardReport {
    std::string FileName;
    std::vector<BoardFinding> Errors;
    std::vector<BoardFinding> Warnings;
    // The loaded main window; empty when the definition could not be read.
    std::unique_ptr<TMainForm> Form;
    // The definition's text, as read.
    std::string Text;
};

// The warnings for a loaded main window, in the order of the components they concern.
std::vector<BoardWarning> CheckBoard(const TForm& mainForm);

// Reads the definition at path (its photograph next to it, as the program reads its own) into a
// new main window and checks it. The main window's creation handler runs as in the program, but
// the idle work it arranges (the setup supporter's windows and timer) is not left behind.
BoardReport CheckBoardFile(const std::string& path);

// What a failed read of the definition at fileName reports: the line and column an error of the
// reader names, and its message without them.
BoardFinding FindingOf(const std::exception& error, const std::string& fileName);

// The line on which the definition declares the named component, 0 when it declares none.
int DefinitionLineOf(std::string_view text, std::string_view componentName);

// "file:line[:column]: severity: text", as compilers report, so editors can jump to it.
std::string FormatFinding(const std::string& fileName, const BoardFinding& finding,
                          std::string_view severity);
