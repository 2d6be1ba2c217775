// Feeds arbitrary bytes to the rich-text reader. Any input must give a document whose texts are
// valid UTF-8 without control characters other than the tab, and whose sizes lie in the range
// the reader promises; a crash, a hang, a sanitizer report or an exception is a finding. The same
// bytes, taken as text and written as RTF, must read back as that text.
#include "platform/RichText.h"
#include "platform/Utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool isValidUtf8WithoutControls(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        int length = byte < 0x80           ? 1
                     : (byte >> 5) == 0x6  ? 2
                     : (byte >> 4) == 0xE  ? 3
                     : (byte >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || i + length > text.size())
            return false;
        if (length == 1 && byte < 0x20 && byte != '\t')
            return false;
        for (int k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    RichTextDocument document = ParseRichText(input);
    for (const RichTextParagraph& paragraph : document.Paragraphs) {
        for (const RichTextRun& run : paragraph.Runs) {
            if (run.Text.empty() || !isValidUtf8WithoutControls(run.Text) ||
                !isValidUtf8WithoutControls(run.FontName))
                std::abort();
            if (run.HalfPoints < 1 || run.HalfPoints > 3276)
                std::abort();
            if (run.Color != clWindowText && (run.Color < 0 || run.Color > 0xFFFFFF))
                std::abort();
        }
    }
    (void)document.PlainText();

    // What the escapes promise: every character read back as it was, control characters (but the
    // tab) left out, and each byte that is not UTF-8 as U+FFFD.
    std::string expected;
    for (size_t at = 0; at < input.size();) {
        char32_t c = NextUtf8Character(input, at);
        if ((c >= 0x20 && c != 0x7F) || c == U'\t')
            AppendUtf8(expected, c);
    }
    std::string written = "{\\rtf1\\ansi\\ansicpg1252\\uc1 " + RichTextEscape(input) + "}";
    if (ParseRichText(written).PlainText() != expected)
        std::abort();
    return 0;
}
