/*
 * Decodes UTF-8 into characters that each fill exactly one terminal cell, and cuts texts to a
 * given number of cells. decodeOne reads one character at a time and turns any invalid, overlong
 * or cut-off sequence into U+FFFD covering a single byte. cellChars then also replaces every
 * character that singleWidth rejects with U+FFFD, so one decoded character always means one cell.
 * charStarts uses the same decoding, which keeps the cut points of cellTail and cellHead in step
 * with cellWidth. charCell maps a character to a CP437 byte when one exists, else keeps it as a
 * Unicode cell.
 */
#include "kit/utf8.h"

#include <algorithm>
#include <vector>

#include "kit/cp437.h"

namespace kit {
namespace {

constexpr char32_t replacement = U'\uFFFD';

// Characters that take two cells in a terminal (East Asian wide and full-width forms,
// most emoji) or none (combining marks, zero-width characters).
bool singleWidth(char32_t c) {
  struct Range {
    char32_t first, last;
  };
  // The ranges are sorted ascending and do not overlap; the loop below relies on that to stop at
  // the first range that starts above c.
  static constexpr Range notSingle[] = {
      {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
      {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x1100, 0x115F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
      {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0x231A, 0x231B},
      {0x23E9, 0x23EC}, {0x2614, 0x2615}, {0x2648, 0x2653}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB},
      {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26F5},
      {0x26FA, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C},
      {0x2753, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2B1B, 0x2B1C},
      {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xA960, 0xA97F}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
      {0xFE00, 0xFE0F}, {0xFE10, 0xFE19}, {0xFE20, 0xFE2F}, {0xFE30, 0xFE6F}, {0xFEFF, 0xFEFF},
      {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x1F000, 0x1FAFF}, {0x20000, 0x3FFFD},
      {0xE0000, 0xE0FFF},
  };
  // C0 and C1 control characters are not given a cell of their own.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
  // Everything below the first range is single width, for example U+00E9.
  if (c < 0x0300) return true;
  for (const Range& r : notSingle) {
    // Because the ranges are sorted, c lies after the previous range and before this one, so it is
    // in none of them. Example: U+4E2D passes every earlier range and stops inside 0x4E00 to
    // 0x9FFF, giving false.
    if (c < r.first) return true;
    if (c <= r.last) return false;
  }
  return true;
}

// One character from the front of `text`; `length` is how many bytes it took (at least
// one). An invalid or cut-off sequence gives U+FFFD for its first byte.
char32_t decodeOne(std::string_view text, std::size_t& length) {
  // The text must not be empty; every caller either checks for that or loops only while the view
  // is non-empty.
  const auto b0 = static_cast<unsigned char>(text[0]);
  length = 1;
  if (b0 < 0x80) return b0;
  int more = 0;
  char32_t c = 0;
  char32_t least = 0;
  // 0xC0 and 0xC1 could only start overlong two-byte forms, and lead bytes above 0xF4 would exceed
  // U+10FFFF, so both fall through to the replacement branch.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    more = 1, c = b0 & 0x1F, least = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    more = 2, c = b0 & 0x0F, least = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    more = 3, c = b0 & 0x07, least = 0x10000;
  } else {
    return replacement;
  }
  // A sequence cut off by the end of the text: the text must hold the lead byte plus all `more`
  // continuation bytes.
  if (text.size() <= static_cast<std::size_t>(more)) return replacement;
  for (int i = 1; i <= more; ++i) {
    const auto b = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
    if ((b & 0xC0) != 0x80) return replacement;
    // Example: C3 A9 starts with c = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    c = (c << 6) | (b & 0x3F);
  }
  // `least` rejects overlong forms (E0 80 80 decodes to 0, which is below 0x800); surrogates and
  // values past U+10FFFF are not characters.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return replacement;
  // Only a fully valid sequence consumes more than one byte; every failure above leaves length at
  // 1.
  length = static_cast<std::size_t>(more) + 1;
  return c;
}

}  // namespace

std::u32string cellChars(std::string_view utf8) {
  std::u32string chars;
  // At most one character comes from each byte, so this capacity is always enough.
  chars.reserve(utf8.size());
  while (!utf8.empty()) {
    std::size_t length = 1;
    const char32_t c = decodeOne(utf8, length);
    chars.push_back(singleWidth(c) ? c : replacement);
    utf8.remove_prefix(length);
  }
  return chars;
}

std::size_t utf8Length(std::string_view utf8) {
  if (utf8.empty()) return 0;
  std::size_t length = 1;
  decodeOne(utf8, length);
  return length;
}

// Example: U+20AC gives E2 82 AC.
std::string toUtf8(char32_t ch) {
  std::string out;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
  return out;
}

// Every element of cellChars takes one cell, so its size is the width.
int cellWidth(std::string_view utf8) { return static_cast<int>(cellChars(utf8).size()); }

namespace {

// Where each character of a UTF-8 text starts: a cut falls only there.
std::vector<std::size_t> charStarts(std::string_view utf8) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < utf8.size();) {
    starts.push_back(at);
    std::size_t length = 1;
    decodeOne(utf8.substr(at), length);
    at += length;
  }
  return starts;
}

}  // namespace

// count is both a number of characters and a number of cells, since each decoded character takes
// one cell. Example: 10 characters cut to 6 cells keep the 3 characters from starts[7] after
// "...". With 3 cells or fewer only dots fit, and a negative cell count gives an empty string.
std::string cellTail(std::string_view utf8, int cells) {
  const std::vector<std::size_t> starts = charStarts(utf8);
  const auto count = static_cast<int>(starts.size());
  if (count <= cells) return std::string(utf8);
  if (cells <= 3) return std::string(static_cast<std::size_t>(std::max(cells, 0)), '.');
  return "..." + std::string(utf8.substr(starts[static_cast<std::size_t>(count - (cells - 3))]));
}

// Example: 10 characters cut to 6 cells keep the bytes before starts[3], that is 3 characters,
// followed by "...".
std::string cellHead(std::string_view utf8, int cells) {
  const std::vector<std::size_t> starts = charStarts(utf8);
  const auto count = static_cast<int>(starts.size());
  if (count <= cells) return std::string(utf8);
  if (cells <= 3) return std::string(static_cast<std::size_t>(std::max(cells, 0)), '.');
  return std::string(utf8.substr(0, starts[static_cast<std::size_t>(cells - 3)])) + "...";
}

Cell charCell(char32_t ch, std::uint8_t attr) {
  // U+FFFD is never looked up, so it always stays a Unicode cell; a negative result from
  // unicodeToCp437 is likewise treated as having no CP437 byte.
  const int byte = ch == U'\uFFFD' ? -1 : unicodeToCp437(ch);
  if (byte >= 0) return Cell{static_cast<std::uint8_t>(byte), attr};
  Cell cell{'?', attr};
  cell.uni = ch;
  return cell;
}

}  // namespace kit
