/*
 * Checks ParseRichText and RichTextEscape on short inputs. A parameterised suite parses RTF
 * snippets and compares each paragraph's runs with expected runs built by run(), whose defaults
 * are 24 half points, automatic colour and no font; neighbouring text of equal format is expected
 * as one run. A second test writes text with RichTextEscape, parses it back and expects the
 * original or its stated replacement, and a third checks how PlainText joins paragraphs.
 */
#include "platform/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Readable runs in failure messages.
void PrintTo(const RichTextRun& r, std::ostream* out) {
    *out << "{\"" << r.Text << "\", bold " << r.Bold << ", " << r.HalfPoints << ", colour " << r.Color
         << ", font \"" << r.FontName << "\"}";
}

namespace {

using namespace std::string_literals;

// The colour expected for runs with no usable \cf index.
constexpr TColor automatic = clWindowText;

RichTextRun run(std::string text, bool bold = false, int halfPoints = 24, TColor color = automatic,
                std::string font = "") {
    return {std::move(text), bold, halfPoints, color, std::move(font)};
}

struct SnippetCase {
    const char* Name;
    std::string Rtf;
    // One vector of runs per paragraph, in document order; an empty inner vector stands for an
    // empty paragraph.
    std::vector<std::vector<RichTextRun>> Paragraphs;
};

// Gives gtest the case's name in failure messages instead of a byte dump of the struct.
void PrintTo(const SnippetCase& c, std::ostream* out) {
    *out << c.Name;
}

class RichTextSnippets : public testing::TestWithParam<SnippetCase> {};

TEST_P(RichTextSnippets, ReadIntoParagraphsOfFormattedRuns) {
    RichTextDocument document = ParseRichText(GetParam().Rtf);
    std::vector<std::vector<RichTextRun>> paragraphs;
    // Only the runs are compared, so any other paragraph data is not checked here.
    for (const RichTextParagraph& paragraph : document.Paragraphs)
        paragraphs.push_back(paragraph.Runs);
    EXPECT_EQ(paragraphs, GetParam().Paragraphs);
}

// Colours the table cases are expected to produce; grey matches the table entry 64,64,64.
const TColor red = RGB(255, 0, 0);
const TColor grey = RGB(64, 64, 64);

INSTANTIATE_TEST_SUITE_P(
    RichText, RichTextSnippets,
    testing::Values(
        SnippetCase{"PlainText", R"({\rtf1\ansi Hello, world})", {{run("Hello, world")}}},
        SnippetCase{"BoldOnAndOff",
                    R"({\rtf1 a{\b b}c\b d\b0 e})",
                    {{run("a"), run("b", true), run("c"), run("d", true), run("e")}}},
        SnippetCase{"SizesInHalfPoints",
                    R"({\rtf1\fs32 big\fs0 plain\fs-4 still\fs99999999999999999999 huge})",
                    {{run("big", false, 32), run("plainstill"), run("huge", false, 3276)}}},
        SnippetCase{"ColourTableWithAutomaticFirstEntry",
                    R"({\rtf1{\colortbl;\red255\green0\blue0;}\cf1 r\cf0 a\cf9 z\cf-1 w})",
                    {{run("r", false, 24, red), run("azw")}}},
        SnippetCase{"ColourComponentsOutOfRange",
                    R"({\rtf1{\colortbl\red999\green-3\blue64;}\cf0 x})",
                    {{run("x", false, 24, RGB(255, 0, 64))}}},
        SnippetCase{
            "FontTableAndDefaultFont",
            R"({\rtf1\deff0{\fonttbl{\f0\fswiss\fcharset0 Verdana;}{\f1 Courier New;}}x\f1 y\f7 z\plain w})",
            {{run("x", false, 24, automatic, "Verdana"), run("y", false, 24, automatic, "Courier New"),
              run("z"), run("w", false, 24, automatic, "Verdana")}}},
        SnippetCase{"FontTableWithoutGroups",
                    R"({\rtf1{\fonttbl\f0 Arial;\f1 Tahoma;}\f1 t})",
                    {{run("t", false, 24, automatic, "Tahoma")}}},
        SnippetCase{"ParagraphsAndLineBreaks",
                    "{\\rtf1 a\\par\\par b\\line c\r\n\\\nd}",
                    {{run("a")}, {}, {run("b\u2028c")}, {run("d")}}},
        SnippetCase{"EmDashEatsOneDelimiterSpace",
                    R"({\rtf1 x\emdash  y\endash z\tab t})",
                    {{run("x\u2014 y\u2013z\tt")}}},
        SnippetCase{"HexEscapesInCodePage1252",
                    R"({\rtf1 caf\'e9 \'93q\'94 \'80 \'zz\'4})",
                    {{run("caf\u00e9 \u201cq\u201d \u20ac zz")}}},
        SnippetCase{"HexEscapesTakeEitherDigitCase",
                    R"({\rtf1 \'E9\'e9\'C9\'9C\'9c\'Fc\'fC})",
                    {{run("\u00e9\u00e9\u00c9\u0153\u0153\u00fc\u00fc")}}},
        SnippetCase{"UnicodeWithFallbackCharacters",
                    R"({\rtf1 \u8212?a\uc2\u233XYb\uc0\u233X{\uc1\u66}x})",
                    {{run("\u2014a\u00e9b\u00e9XBx")}}},
        SnippetCase{"UnicodeFallbackAsHexEscape", R"({\rtf1\u233\'e9!})", {{run("\u00e9!")}}},
        SnippetCase{"UnicodeSurrogatesAndOutOfRange",
                    R"({\rtf1\u-10179?\u-8704?|\u-8704?|\u99999999?|\u-10179?x})",
                    {{run("\U0001F600|\uFFFD|\uFFFD|x")}}},
        SnippetCase{"ControlSymbols", R"({\rtf1 \\ \{ \} a\~b\-c\_d})", {{run("\\ { } a\u00a0bc\u2011d")}}},
        SnippetCase{
            "UnknownDestinationsAndWordsAreSkipped",
            R"({\rtf1{\*\generator Foo 1.0;}a{\stylesheet{\s0 Normal;}}b{\*\unknown{nested{deeper}}}c)"
            R"(\foo123 d\bar-7 e{\info{\title T}}f})",
            {{run("abcdef")}}},
        SnippetCase{
            "BinaryDataIsSkippedEvenWithBraces", R"({\rtf1 a\bin3 {}}b\bin-5 c\bin0 d})", {{run("abcd")}}},
        SnippetCase{"BinaryCountBeyondTheEnd", R"({\rtf1 a\bin999999999999999 b})", {{run("a")}}},
        SnippetCase{"StrayClosingBracesAndAnOpenGroupAtTheEnd",
                    R"({\rtf1 a}}}b{\b c)",
                    {{run("ab"), run("c", true)}}},
        SnippetCase{"TruncatedControlWordAndBackslash", R"({\rtf1 a\emdas)", {{run("a")}}},
        SnippetCase{"TrailingBackslash", "{\\rtf1 a\\", {{run("a")}}},
        SnippetCase{"ControlCharactersAreDropped",
                    "{\\rtf1 a\0b\x01"
                    "c\x7f}"s,
                    {{run("abc\x7f")}}},
        SnippetCase{
            "HundredLevelsAreKept", std::string(100, '{') + "x" + std::string(100, '}') + "y", {{run("xy")}}},
        SnippetCase{"GroupsDeeperThanAHundredLevelsAreDropped",
                    std::string(101, '{') + "x" + std::string(101, '}') + "y",
                    {{run("y")}}},
        SnippetCase{"AMillionOpenGroups", std::string(1'000'000, '{') + "x", {}},
        SnippetCase{"ParagraphsBeyondDepthKeepTheirFormatting",
                    R"({\rtf1{\colortbl\red64\green64\blue64;}\cf0\b H}\par )" + std::string(200, '{') +
                        R"(\par lost)" + std::string(200, '}') + "n",
                    {{run("H", true, 24, grey)}, {run("n")}}}),
    [](const testing::TestParamInfo<SnippetCase>& info) { return std::string(info.param.Name); });

// Text written as RTF reads back as the same text: names beyond ASCII, inside code page 1252 and
// beyond it, and the characters RTF itself uses.
TEST(RichText, EscapedTextReadsBackAsWritten) {
    // Text is the UTF-8 input, Rtf is what RichTextEscape must write, and ReadBack is what parsing
    // that RTF must give; it differs from Text wherever characters are dropped or replaced.
    struct EscapeCase {
        const char* Name;
        std::string Text;
        std::string Rtf;
        std::string ReadBack;
    };
    const EscapeCase cases[] = {
        {"ASCII", "Norvane TQ-5210", "Norvane TQ-5210", "Norvane TQ-5210"},
        {"Latin-1", "N\u00f8rvane M\u00fcller", "N\\'f8rvane M\\'fcller", "N\u00f8rvane M\u00fcller"},
        {"the code page's own characters", "\u20ac \u0152 \u2122", "\\'80 \\'8c \\'99",
         "\u20ac \u0152 \u2122"},
        {"beyond the code page", "\u03a9mega \u0418\u0437", "\\u937?mega \\u1048?\\u1079?",
         "\u03a9mega \u0418\u0437"},
        {"beyond the 16-bit range", "\U0001F50C", "\\u-10179?\\u-8948?", "\U0001F50C"},
        {"above U+7FFF", "\u6771\u4eac\uff21", "\\u26481?\\u20140?\\u-223?", "\u6771\u4eac\uff21"},
        {"RTF's own characters", "a\\b{c}\\par", "a\\\\b\\{c\\}\\\\par", "a\\b{c}\\par"},
        {"a tab, line breaks and other control characters", "a\tb\r\nc\x01", "a\\tab bc", "a\tbc"},
        {"bytes that are not UTF-8", "a\xF8\xE0\x80\xAF", "a\\u-3?\\u-3?\\u-3?\\u-3?",
         "a\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string rtf = RichTextEscape(c.Text);
        EXPECT_EQ(rtf, c.Rtf);
        EXPECT_EQ(ParseRichText("{\\rtf1\\ansi\\ansicpg1252\\uc1 " + rtf + "}").PlainText(), c.ReadBack);
    }
}

TEST(RichText, PlainTextJoinsParagraphsWithCarriageReturnAndLineFeed) {
    // Each \par ends a paragraph, so \par\par leaves an empty one, which shows as two CR LF in a
    // row.
    EXPECT_EQ(ParseRichText(R"({\rtf1 one\par{\b two}\par\par three})").PlainText(),
              "one\r\ntwo\r\n\r\nthree");
}

} // namespace
