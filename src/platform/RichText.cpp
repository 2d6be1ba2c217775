/*
 * Reads RTF in a single pass over its bytes into a RichTextDocument, and writes UTF-8 text back
 * out as RTF. Parser keeps the current GroupState, pushing a copy at each opening brace and
 * restoring it at the closing one, so formatting and destination are scoped to their group. Text
 * bytes, escapes and symbol words all reach text(), which routes each character by destination:
 * into the paragraph's runs, into the font name being collected, to the colour table's entry
 * separator, or nowhere. Fonts and colours are looked up when a character is appended, so the
 * tables must come before the text that uses them.
 */
#include "RichText.h"

#include "Utf8.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

namespace {

// Windows code page 1252 from 0x80 to 0x9F; the other bytes are their Latin-1 code points.
// Unassigned positions give the replacement character.
constexpr char32_t codePage1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                       0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Bytes 0x80 to 0x9F index the table, and every other byte maps to the code point of the same
// value.
char32_t fromCodePage1252(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0)
        return codePage1252[byte - 0x80];
    return byte;
}

// The byte of code page 1252 for a character above ASCII, or 0 when the code page lacks it.
unsigned char toCodePage1252(char32_t c) {
    // Characters 0xA0 to 0xFF have the same value in both. Anything else is searched for in the
    // table, and the replacement character is never given a byte even though the table holds it.
    if (c >= 0xA0 && c <= 0xFF)
        return static_cast<unsigned char>(c);
    for (unsigned char i = 0; i < 32; ++i) {
        if (codePage1252[i] == c && c != 0xFFFD)
            return static_cast<unsigned char>(0x80 + i);
    }
    return 0;
}

// Symbols written as control words.
const std::map<std::string_view, char32_t> symbolWords = {
    {"emdash", 0x2014}, {"endash", 0x2013},    {"bullet", 0x2022},    {"lquote", 0x2018},
    {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"tab", U'\t'},
    {"line", 0x2028},   {"emspace", 0x2003},   {"enspace", 0x2002},   {"qmspace", 0x2005},
};

// Destinations whose content is never text of the document.
const std::string_view skippedDestinations[] = {
    "stylesheet", "info",    "pict",      "object",   "header",   "headerl",           "headerr",
    "headerf",    "footer",  "footerl",   "footerr",  "footerf",  "footnote",          "listtable",
    "generator",  "fldinst", "themedata", "xmlnstbl", "listtext", "listoverridetable", "rsidtbl",
};

using Number = int64_t;

// Half points, as \fs counts them. This value is also used when \fs has no positive parameter.
constexpr int defaultHalfPoints = 24;
// Sizes beyond what any word processor offers (1638 points) are taken as that size.
constexpr int largestHalfPoints = 3276;
// Numeric parameters saturate here instead of overflowing.
constexpr Number parameterLimit = 1'000'000'000;

// Where a group's text goes: the document, the font table, the colour table or nowhere.
enum class Destination { Text, FontTable, ColorTable, Skip };

// The formatting a group inherits from its parent and that its closing brace discards.
struct GroupState {
    Destination destination = Destination::Text;
    bool bold = false;
    int halfPoints = defaultHalfPoints;
    Number colorIndex = -1; // -1: automatic
    Number fontIndex = -1;  // -1: the document's default font
    Number unicodeSkip = 1;
};

// parse moves its document out, so each instance serves one call.
class Parser {
public:
    explicit Parser(std::string_view input) : FInput(input) {}

    RichTextDocument parse() {
        while (FPosition < FInput.size()) {
            char c = FInput[FPosition++];
            switch (c) {
            case '{':
                openGroup();
                break;
            case '}':
                closeGroup();
                break;
            case '\\':
                controlSequence();
                break;
            // Bare CR and LF only lay out the RTF source. A paragraph ends at \par or at a
            // backslash before a line break.
            case '\r':
            case '\n':
                break;
            default:
                // Inside groups dropped for depth, plain bytes are ignored. Escapes and control
                // words check the depth themselves.
                if (FSkippedDepth == 0)
                    textByte(static_cast<unsigned char>(c));
            }
        }
        // A final paragraph is kept only if it has text, so "{\rtf1 a\par}" gives one paragraph,
        // not an empty second one.
        if (!FParagraph.Runs.empty())
            FDocument.Paragraphs.push_back(std::move(FParagraph));
        return std::move(FDocument);
    }

private:
    void openGroup() {
        FPendingSkip = 0;
        // Past RichTextMaxDepth saved states, groups are only counted. Their content and closing
        // braces are then consumed without touching FState or FStack.
        if (FSkippedDepth > 0 || FStack.size() >= static_cast<size_t>(RichTextMaxDepth)) {
            ++FSkippedDepth;
            return;
        }
        FStack.push_back(FState);
    }

    void closeGroup() {
        FPendingSkip = 0;
        // An unused \* does not outlive its group.
        FIgnorableDestination = false;
        if (FSkippedDepth > 0) {
            --FSkippedDepth;
            return;
        }
        if (FStack.empty())
            return; // a stray closing brace
        // A font name not ended by ";" is stored as its group closes, as in "{\f0 Arial}".
        if (FState.destination == Destination::FontTable)
            storeFontName();
        FState = FStack.back();
        FStack.pop_back();
    }

    void controlSequence() {
        // A backslash at the very end of the input stands for nothing.
        if (FPosition >= FInput.size())
            return;
        char c = FInput[FPosition];
        // Only a letter starts a control word. Any other character is a control symbol exactly one
        // character long.
        if (isLetter(c)) {
            controlWord();
            return;
        }
        ++FPosition;
        if (FSkippedDepth > 0)
            return;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            // An escaped backslash or brace is a literal character.
            text(static_cast<unsigned char>(c));
            break;
        case '\'':
            hexEscape();
            break;
        case '~':
            // \~ is a non-breaking space and \_ a non-breaking hyphen.
            text(0x00A0);
            break;
        case '_':
            text(0x2011);
            break;
        case '*':
            // Marks the next control word as an ignorable destination.
            FIgnorableDestination = true;
            break;
        case '\r':
        case '\n':
            // A backslash before a line break ends the paragraph, as \par does.
            endParagraph();
            break;
        default:
            break; // optional hyphens and unknown symbols
        }
    }

    void controlWord() {
        size_t start = FPosition;
        while (FPosition < FInput.size() && isLetter(FInput[FPosition]))
            ++FPosition;
        std::string_view word = FInput.substr(start, FPosition - start);
        bool hasParameter = false;
        Number parameter = 0;
        // A minus counts only when a digit follows it, so in "\b-x" the "-" stays text.
        bool negative =
            FPosition + 1 < FInput.size() && FInput[FPosition] == '-' && isDigit(FInput[FPosition + 1]);
        if (negative)
            ++FPosition;
        while (FPosition < FInput.size() && isDigit(FInput[FPosition])) {
            hasParameter = true;
            // Saturates: "\fs99999999999" stops at parameterLimit, and parameter * 10 + 9 stays
            // far inside int64.
            parameter = std::min(parameter * 10 + (FInput[FPosition] - '0'), parameterLimit);
            ++FPosition;
        }
        if (negative)
            parameter = -parameter;
        // A single space after a control word is its delimiter, not text.
        if (FPosition < FInput.size() && FInput[FPosition] == ' ')
            ++FPosition;

        // Binary data is skipped whatever the group, so its bytes are never read as braces.
        if (word == "bin") {
            // Skips as many bytes as the parameter says, but never past the end of the input.
            if (hasParameter && parameter > 0)
                FPosition += std::min(static_cast<size_t>(parameter), FInput.size() - FPosition);
            return;
        }
        if (FSkippedDepth > 0)
            return;
        bool ignorable = std::exchange(FIgnorableDestination, false);
        FPendingSkip = 0;
        // In a skipped destination even "par" or "fonttbl" has no effect, so the destination lasts
        // until its group closes.
        if (FState.destination == Destination::Skip)
            return;
        applyWord(word, hasParameter, parameter, ignorable);
    }

    void applyWord(std::string_view word, bool hasParameter, Number parameter, bool ignorable) {
        // The table words are checked first, so "\*\fonttbl" still reads a font table.
        if (word == "fonttbl") {
            FState.destination = Destination::FontTable;
        } else if (word == "colortbl") {
            FState.destination = Destination::ColorTable;
            resetColorEntry();
        } else if (ignorable || std::find(std::begin(skippedDestinations), std::end(skippedDestinations),
                                          word) != std::end(skippedDestinations)) {
            // Unknown words after \*, and the listed destinations, drop the rest of their group.
            FState.destination = Destination::Skip;
        } else if (FState.destination == Destination::FontTable) {
            if (word == "f")
                FFontEntry = hasParameter ? parameter : 0;
        } else if (FState.destination == Destination::ColorTable) {
            // Clamped, so "\red300" gives 255 and "\red-5" gives 0.
            Number component = std::clamp(parameter, Number{0}, Number{255});
            if (word == "red")
                FRed = component, FColorGiven = true;
            else if (word == "green")
                FGreen = component, FColorGiven = true;
            else if (word == "blue")
                FBlue = component, FColorGiven = true;
        } else {
            formattingWord(word, hasParameter, parameter);
        }
    }

    void formattingWord(std::string_view word, bool hasParameter, Number parameter) {
        if (word == "par") {
            endParagraph();
        } else if (word == "plain") {
            FState.bold = false;
            FState.halfPoints = defaultHalfPoints;
            FState.colorIndex = -1;
            FState.fontIndex = -1;
        } else if (word == "b") {
            // \b and \b1 turn bold on, and \b0 turns it off.
            FState.bold = !hasParameter || parameter != 0;
        } else if (word == "fs") {
            // \fs0, a negative \fs, or \fs with no number restores 24. Larger values are capped,
            // so \fs5000 gives 3276.
            FState.halfPoints = hasParameter && parameter > 0
                                    ? static_cast<int>(std::min<Number>(parameter, largestHalfPoints))
                                    : defaultHalfPoints;
        } else if (word == "cf") {
            // \cf and \f without a number select entry 0.
            FState.colorIndex = hasParameter ? parameter : 0;
        } else if (word == "f") {
            FState.fontIndex = hasParameter ? parameter : 0;
        } else if (word == "deff") {
            // \deff names the font used while no \f is in effect.
            FDefaultFont = hasParameter ? parameter : 0;
        } else if (word == "uc") {
            // The count is clamped to 0..255 and is inherited by nested groups.
            FState.unicodeSkip = std::clamp(parameter, Number{0}, Number{255});
        } else if (word == "u") {
            unicodeCharacter(parameter);
        } else if (auto symbol = symbolWords.find(word); symbol != symbolWords.end()) {
            text(symbol->second);
        }
    }

    // \uN gives a UTF-16 unit as a signed 16-bit number; the fallback characters after it are skipped.
    void unicodeCharacter(Number value) {
        if (value < 0)
            value += 65536;
        // Values still outside 0..0xFFFF after that give U+FFFD.
        char32_t unit = value >= 0 && value <= 0xFFFF ? static_cast<char32_t>(value) : 0xFFFD;
        if (unit >= 0xD800 && unit < 0xDC00) {
            FHighSurrogate = unit;
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            // A low surrogate with no waiting high one gives U+FFFD.
            text(FHighSurrogate != 0 ? 0x10000 + ((FHighSurrogate - 0xD800) << 10) + (unit - 0xDC00)
                                     : 0xFFFD);
        } else {
            text(unit);
        }
        FPendingSkip = FState.unicodeSkip;
    }

    void hexEscape() {
        int value = 0;
        for (int i = 0; i < 2; ++i) {
            if (FPosition >= FInput.size())
                return;
            int digit = hexDigit(FInput[FPosition]);
            if (digit < 0)
                return; // a broken escape stands for nothing
            value = value * 16 + digit;
            ++FPosition;
        }
        if (FPendingSkip > 0) {
            --FPendingSkip;
            return;
        }
        text(fromCodePage1252(static_cast<unsigned char>(value)));
    }

    void textByte(unsigned char byte) {
        if (FPendingSkip > 0) {
            --FPendingSkip;
            return;
        }
        text(fromCodePage1252(byte));
    }

    void text(char32_t c) {
        FHighSurrogate = 0; // a high surrogate not followed by its low one is dropped
        // Control characters other than tab are dropped in every destination.
        if (c < 0x20 && c != U'\t')
            return;
        switch (FState.destination) {
        case Destination::Text:
            appendToRun(c);
            break;
        case Destination::FontTable:
            // ";" ends a font-table entry.
            if (c == U';')
                storeFontName();
            else
                AppendUtf8(FFontName, c);
            break;
        case Destination::ColorTable:
            if (c == U';') {
                // ";" ends a colour entry. An entry with no \red, \green or \blue, such as a bare
                // ";", becomes clWindowText, the automatic colour.
                FColors.push_back(FColorGiven ? RGB(static_cast<int>(FRed), static_cast<int>(FGreen),
                                                    static_cast<int>(FBlue))
                                              : clWindowText);
                resetColorEntry();
            }
            break;
        case Destination::Skip:
            break;
        }
    }

    void appendToRun(char32_t c) {
        RichTextRun format;
        format.Bold = FState.bold;
        format.HalfPoints = FState.halfPoints;
        Number color = FState.colorIndex;
        // A negative index, or one past the table's end, gives the automatic colour.
        format.Color =
            color >= 0 && static_cast<size_t>(color) < FColors.size() ? FColors[color] : clWindowText;
        // With no \f in effect the \deff font is used. An index the table lacks leaves FontName
        // empty.
        auto font = FFonts.find(FState.fontIndex >= 0 ? FState.fontIndex : FDefaultFont);
        if (font != FFonts.end())
            format.FontName = font->second;
        std::vector<RichTextRun>& runs = FParagraph.Runs;
        // A new run starts only when some formatting differs from the last run, so "ab" written in
        // one format is one run.
        if (runs.empty() || runs.back().Bold != format.Bold || runs.back().HalfPoints != format.HalfPoints ||
            runs.back().Color != format.Color || runs.back().FontName != format.FontName)
            runs.push_back(std::move(format));
        AppendUtf8(runs.back().Text, c);
    }

    void endParagraph() {
        // Paragraph ends outside the document's text are ignored.
        if (FState.destination != Destination::Text)
            return;
        FDocument.Paragraphs.push_back(std::move(FParagraph));
        // The paragraph was moved from, so it is reset to start the next one empty.
        FParagraph = {};
    }

    void storeFontName() {
        // Leading and trailing spaces are trimmed. A name that is empty or all spaces stores
        // nothing and leaves any earlier name for that entry.
        size_t first = FFontName.find_first_not_of(' ');
        size_t last = FFontName.find_last_not_of(' ');
        if (first != std::string::npos)
            FFonts[FFontEntry] = FFontName.substr(first, last - first + 1);
        FFontName.clear();
    }

    void resetColorEntry() {
        FRed = FGreen = FBlue = 0;
        FColorGiven = false;
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static int hexDigit(char c) {
        if (isDigit(c))
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    std::string_view FInput;
    size_t FPosition = 0;
    GroupState FState;
    std::vector<GroupState> FStack;
    int FSkippedDepth = 0;   // groups opened beyond the depth limit and not yet closed
    Number FPendingSkip = 0; // fallback characters of the last \u still to skip
    // Set by \* and cleared by the next control word or closing brace.
    bool FIgnorableDestination = false;
    char32_t FHighSurrogate = 0;
    Number FDefaultFont = 0;
    std::map<Number, std::string> FFonts;
    // The font-table entry that the collected name belongs to.
    Number FFontEntry = 0;
    // Name characters collected since the last entry was stored.
    std::string FFontName;
    // Colour-table entries in order of appearance, indexed by \cfN.
    std::vector<TColor> FColors;
    // Components of the colour entry currently being read.
    Number FRed = 0, FGreen = 0, FBlue = 0;
    bool FColorGiven = false;
    RichTextDocument FDocument;
    RichTextParagraph FParagraph;
};

} // namespace

RichTextDocument ParseRichText(std::string_view rtf) {
    return Parser(rtf).parse();
}

// Two paragraphs "a" and "b" give "a\r\nb", and a document with no paragraphs gives "".
std::string RichTextDocument::PlainText() const {
    std::string result;
    for (size_t i = 0; i < Paragraphs.size(); ++i) {
        if (i > 0)
            result += "\r\n";
        for (const RichTextRun& run : Paragraphs[i].Runs)
            result += run.Text;
    }
    return result;
}

std::string RichTextEscape(std::string_view text) {
    static const char hexDigits[] = "0123456789abcdef";
    std::string rtf;
    rtf.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        char32_t c = NextUtf8Character(text, at);
        if (c == U'\\' || c == U'{' || c == U'}') {
            rtf += '\\';
            rtf += static_cast<char>(c);
        } else if (c == U'\t') {
            // The trailing space ends the control word, so a following letter stays text.
            rtf += "\\tab ";
        } else if (c < 0x20 || c == 0x7F) {
            // Line breaks and other control characters have no place in a run of text.
        } else if (c < 0x80) {
            rtf += static_cast<char>(c);
        } else if (unsigned char byte = toCodePage1252(c); byte != 0) {
            rtf += "\\'";
            rtf += hexDigits[byte >> 4];
            rtf += hexDigits[byte & 0x0F];
        } else {
            // \uN takes a signed 16-bit UTF-16 unit; "?" is the one fallback character \uc1 skips.
            auto unit = [&rtf](char32_t value) {
                // The cast turns units above 0x7FFF into negative numbers, so 0xD800 becomes
                // -10240.
                rtf += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(value))) + "?";
            };
            if (c >= 0x10000) {
                unit(0xD800 + ((c - 0x10000) >> 10));
                unit(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                unit(c);
            }
        }
    }
    return rtf;
}
