// Names (file names, paths, a program's output) in the terminal's UTF-8, as cells.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/video.h"

namespace kit {

// The characters of a UTF-8 text, one for each cell it takes. Bytes that are not valid
// UTF-8, and characters that do not take exactly one cell (wide East Asian characters
// and emoji, combining marks, control characters), become U+FFFD, so a name never
// takes more or fewer cells than it has characters here.
std::u32string cellChars(std::string_view utf8);

// The number of bytes of the first character of a UTF-8 text (1 for a byte that does
// not begin a valid sequence; 0 for an empty text).
std::size_t utf8Length(std::string_view utf8);

// A character in UTF-8.
std::string toUtf8(char32_t ch);

// The number of cells a UTF-8 text takes.
int cellWidth(std::string_view utf8);

// The end of a UTF-8 text that fits in `cells` cells; when the text is longer it is
// cut from the left and starts with "...". Cut only between characters.
std::string cellTail(std::string_view utf8, int cells);

// The start of a UTF-8 text that fits in `cells` cells, ending in "..." when cut.
std::string cellHead(std::string_view utf8, int cells);

// The cell that shows a character: its CP437 byte where code page 437 has it, else the
// character itself (with '?' as the byte, for what reads cells as CP437).
Cell charCell(char32_t ch, std::uint8_t attr);

}  // namespace kit
