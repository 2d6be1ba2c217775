// UTF-8 as the program's texts hold it: the length of a well-formed sequence, decoding one, and
// writing a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the well-formed UTF-8 sequence at text[at], or 0 if there is none: no overlong
// forms, no surrogates, nothing above U+10FFFF, no sequence cut short.
size_t Utf8SequenceLength(std::string_view text, size_t at);

// The character at text[at], moving at past it; a byte that begins no well-formed sequence gives
// U+FFFD and is passed alone.
char32_t NextUtf8Character(std::string_view text, size_t& at);

void AppendUtf8(std::string& text, char32_t character);
