// Code page 437 and Unicode.
#pragma once
#include <cstdint>

namespace kit {

// The Unicode character a CP437 byte shows as (0x00 shows as a blank).
char32_t cp437ToUnicode(std::uint8_t ch);
// The CP437 byte of a Unicode character, or -1 when CP437 has none. Only printable
// characters are mapped back (ASCII blank to tilde and 0x80..0xFF).
int unicodeToCp437(char32_t ch);

}  // namespace kit
