/*
 * Trims, upper-cases, pads and cuts texts. trimRight, trim and clip return views into the caller's
 * text, so their results live only as long as that text does; upperAscii and padRight build new
 * strings.
 */
#include "common/strings.h"

#include "platform/ascii.h"

namespace common {

namespace {
bool isSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}
}  // namespace

std::string_view trimRight(std::string_view text) {
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  return trimRight(text);
}

void upperAsciiInPlace(std::string& text) {
  for (char& ch : text) ch = platform::asciiUpper(ch);
}

std::string upperAscii(std::string_view text) {
  std::string result(text);
  upperAsciiInPlace(result);
  return result;
}

std::string padRight(std::string_view text, std::size_t width) {
  std::string result(clip(text, width));
  // clip has already cut a longer text, so resize only pads: "abc" to width 5 gives "abc  ", and
  // "abcdef" to width 4 gives "abcd".
  result.resize(width, ' ');
  return result;
}

std::string_view clip(std::string_view text, std::size_t maxLen) {
  return text.size() > maxLen ? text.substr(0, maxLen) : text;
}

}  // namespace common
