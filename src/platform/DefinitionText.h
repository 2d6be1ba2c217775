// The text of a board definition as the reader accepts it: UTF-8, optionally after a UTF-8
// byte-order mark, with no NUL bytes; and the escaping that keeps bytes quoted in a read error
// readable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Returns where the definition's own text begins (after a UTF-8 byte-order mark). Raises an
// EReadError naming the line and column of the first byte that is not UTF-8 text, or saying what
// the file is instead (UTF-16, UTF-32, binary).
size_t CheckDefinitionText(std::string_view text, const std::string& fileName);

// text with every byte other than printable ASCII written as \xNN.
std::string PrintableText(std::string_view text);
