// The reader of rich text (RTF): the subset the program's documents use, turned into paragraphs
// of formatted runs. Font and colour tables, bold, sizes, colour switches, paragraphs, Unicode
// and hex escapes and the typographic symbols are understood; unknown control words and
// destinations are skipped. Any input, however malformed, gives a document.
#pragma once

#include "Types.h"

#include <string>
#include <string_view>
#include <vector>

struct RichTextRun {
    std::string Text; // UTF-8
    bool Bold = false;
    int HalfPoints = 24;
    TColor Color = clWindowText; // clWindowText: the colour table's automatic colour
    std::string FontName;        // empty when the font table does not name the font
    bool operator==(const RichTextRun&) const = default;
};

struct RichTextParagraph {
    std::vector<RichTextRun> Runs;
    bool operator==(const RichTextParagraph&) const = default;
};

struct RichTextDocument {
    std::vector<RichTextParagraph> Paragraphs;
    // The text of every paragraph, one paragraph a line, separated by CR LF.
    std::string PlainText() const;
};

// Groups nested deeper than this are dropped with everything inside them.
constexpr int RichTextMaxDepth = 100;

RichTextDocument ParseRichText(std::string_view rtf);

// Text (UTF-8) written as RTF text for a document in code page 1252 with \uc1 in effect: "\", "{"
// and "}" escaped, every character beyond ASCII as \'hh when the code page has it and as \uN?
// otherwise (two of them, a surrogate pair, beyond U+FFFF), control characters left out. A byte
// that is not UTF-8 is written as U+FFFD.
std::string RichTextEscape(std::string_view text);
