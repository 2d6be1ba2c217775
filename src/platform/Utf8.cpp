/*
 * Checks, decodes and writes UTF-8 one character at a time. Utf8SequenceLength reads the lead byte
 * to find the length and the allowed range of the second byte, then checks the remaining
 * continuation bytes. NextUtf8Character decodes only what that check accepted.
 */
#include "Utf8.h"

size_t Utf8SequenceLength(std::string_view text, size_t at) {
    // Past the end reads as 0, which is no continuation byte, so a sequence cut short gives 0
    // instead of reading out of range.
    auto byte = [&](size_t offset) {
        return at + offset < text.size() ? static_cast<unsigned char>(text[at + offset]) : 0;
    };
    unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
    // C0 and C1 could only start overlong forms of characters under U+0080, so two-byte leads
    // begin at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // below it, an overlong form of a character under U+0800
        else if (lead == 0xED)
            high = 0x9F; // above it, a surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // below it, an overlong form of a character under U+10000
        else if (lead == 0xF4)
            high = 0x8F; // above it, beyond U+10FFFF
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (size_t offset = 2; offset < length; ++offset) {
        if ((byte(offset) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

char32_t NextUtf8Character(std::string_view text, size_t& at) {
    size_t length = Utf8SequenceLength(text, at);
    if (length == 0) {
        // Passing a single byte lets decoding pick up again at the next byte.
        ++at;
        return 0xFFFD;
    }
    auto lead = static_cast<unsigned char>(text[at]);
    // Masks off the length marker: for length 2, 0x7F >> 2 is 0x1F, so C3 A9 gives (0x03 << 6) |
    // 0x29 = U+00E9.
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i)
        character = (character << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    at += length;
    return character;
}

void AppendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}
