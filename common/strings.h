// Small text helpers shared by both programs.
#pragma once
#include <string>
#include <string_view>

namespace common {

// The text without trailing white space (blank, tab, CR, LF, vertical tab, form feed).
std::string_view trimRight(std::string_view text);
// The text without leading and trailing white space.
std::string_view trim(std::string_view text);
// Letters a-z turned into A-Z; every other byte (including CP437 letters) unchanged.
std::string upperAscii(std::string_view text);
void upperAsciiInPlace(std::string& text);
// The text padded with blanks (or cut) to exactly width characters.
std::string padRight(std::string_view text, std::size_t width);
// The text cut to at most maxLen characters.
std::string_view clip(std::string_view text, std::size_t maxLen);

}  // namespace common
