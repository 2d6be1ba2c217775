#include "DefinitionText.h"

#include "Reader.h"
#include "Utf8.h"

#include <algorithm>

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A file is taken for binary, as diff and git take it, when its first bytes hold a NUL; here
// together with a byte that is not UTF-8, so that a text file with one stray NUL is still
// reported as text with a fault at that place.
bool looksBinary(std::string_view text) {
    std::string_view head = text.substr(0, 8000);
    if (head.find('\0') == std::string_view::npos)
        return false;
    for (size_t at = 0; at < head.size();) {
        size_t length = Utf8SequenceLength(head, at);
        if (length == 0)
            return true;
        at += length;
    }
    return false;
}

} // namespace

size_t CheckDefinitionText(std::string_view text, const std::string& fileName) {
    const std::string saveAsUtf8 = "a board definition must be saved as UTF-8";
    // UTF-32 first: its little-endian mark begins with UTF-16's.
    if (startsWith(text, std::string_view("\xFF\xFE\0\0", 4)) ||
        startsWith(text, std::string_view("\0\0\xFE\xFF", 4)))
        throw EReadError(fileName, 1, 1, "the file starts with a UTF-32 byte-order mark: " + saveAsUtf8);
    if (startsWith(text, "\xFF\xFE") || startsWith(text, "\xFE\xFF"))
        throw EReadError(fileName, 1, 1, "the file starts with a UTF-16 byte-order mark: " + saveAsUtf8);
    size_t start = startsWith(text, "\xEF\xBB\xBF") ? 3 : 0;

    int line = 1;
    int column = 1; // in characters
    for (size_t at = start; at < text.size();) {
        char c = text[at];
        if (c == '\n' || c == '\r') {
            at += c == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
            ++line;
            column = 1;
            continue;
        }
        size_t length = c == '\0' ? 0 : Utf8SequenceLength(text, at);
        if (length == 0) {
            if (looksBinary(text.substr(start)))
                throw EReadError(fileName, line, column,
                                 "this is a binary file, not a board definition saved as UTF-8 text");
            if (c == '\0')
                throw EReadError(fileName, line, column,
                                 "a NUL byte (\\x00), which a text file does not hold: " + saveAsUtf8);
            throw EReadError(fileName, line, column,
                             "the byte " + PrintableText(text.substr(at, 1)) +
                                 " is not UTF-8: " + saveAsUtf8);
        }
        at += length;
        ++column;
    }
    return start;
}

std::string PrintableText(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            result += c;
        } else {
            result += "\\x";
            result += digits[byte >> 4];
            result += digits[byte & 0x0F];
        }
    }
    return result;
}
