// Tables from terminal input to DOS key codes.
#include "kit/key_decode.h"

#include <curses.h>

#include <array>
#include <string_view>

#include "kit/cp437.h"
#include "platform/ascii.h"

namespace kit {
namespace {

constexpr KeyCode fkey(int n) { return static_cast<KeyCode>((0x3A + n) << 8); }  // F1..F10
constexpr KeyCode ShiftTab = 0x0F00;

struct Sequence {
  std::string_view bytes;  // after the leading Esc
  KeyCode key;
};

// Escape sequences of xterm, VT100/VT220 and the Linux console.
constexpr std::array<Sequence, 46> sequences{{
    {"[A", keys::Up},     {"[B", keys::Down},   {"[C", keys::Right},  {"[D", keys::Left},
    {"OA", keys::Up},     {"OB", keys::Down},   {"OC", keys::Right},  {"OD", keys::Left},
    {"[H", keys::Home},   {"[F", keys::End},    {"OH", keys::Home},   {"OF", keys::End},
    {"[1~", keys::Home},  {"[4~", keys::End},   {"[7~", keys::Home},  {"[8~", keys::End},
    {"[2~", keys::Insert}, {"[3~", keys::Delete}, {"[5~", keys::PgUp}, {"[6~", keys::PgDn},
    {"OP", fkey(1)},      {"OQ", fkey(2)},      {"OR", fkey(3)},      {"OS", fkey(4)},
    {"[11~", fkey(1)},    {"[12~", fkey(2)},    {"[13~", fkey(3)},    {"[14~", fkey(4)},
    {"[15~", fkey(5)},    {"[17~", fkey(6)},    {"[18~", fkey(7)},    {"[19~", fkey(8)},
    {"[20~", fkey(9)},    {"[21~", fkey(10)},
    {"[[A", fkey(1)},     {"[[B", fkey(2)},     {"[[C", fkey(3)},     {"[[D", fkey(4)},
    {"[[E", fkey(5)},     {"OM", keys::Enter},  {"[Z", ShiftTab},     {"[E", 0},
    {"OE", 0},            {"[G", 0},
    // Ctrl-Enter where the terminal tells it from Enter (xterm's modifyOtherKeys, and
    // the CSI u encoding of kitty, foot and others).
    {"[27;5;13~", keys::CtrlEnter}, {"[13;5u", keys::CtrlEnter},
}};

// Length of the escape sequence at the start of `rest` (the bytes after Esc), or 0
// when it is not complete yet. Only called for rest starting with '[' or 'O'.
std::size_t sequenceLength(std::string_view rest) {
  if (rest[0] == 'O') return rest.size() >= 2 ? 2 : 0;
  std::size_t i = 1;
  if (rest.size() > 1 && rest[1] == '[') return rest.size() >= 3 ? 3 : 0;  // console F1..F5
  while (i < rest.size()) {
    auto b = static_cast<unsigned char>(rest[i]);
    if (b >= 0x40 && b <= 0x7E) return i + 1;  // the final byte
    if (b < 0x20 || b > 0x3F) return i;        // broken off: take what came before
    ++i;
  }
  return 0;
}

DecodeResult decodeEscape(std::string_view bytes, bool more) {
  std::string_view rest = bytes.substr(1);
  if (rest.empty()) {
    if (more) return {DecodeStatus::Incomplete, 0, 0};
    return {DecodeStatus::Key, 1, keys::Esc};
  }
  if (rest[0] == '\x1b') return {DecodeStatus::Key, 1, keys::Esc};
  if (rest[0] == '[' || rest[0] == 'O') {
    std::size_t len = sequenceLength(rest);
    if (len == 0) {
      if (more) return {DecodeStatus::Incomplete, 0, 0};
      if (rest.size() == 1) {
        KeyCode alt = altKey(static_cast<unsigned char>(rest[0]));
        return {alt ? DecodeStatus::Key : DecodeStatus::Ignored, 2, alt};
      }
      return {DecodeStatus::Ignored, bytes.size(), 0};
    }
    std::string_view seq = rest.substr(0, len);
    for (const auto& s : sequences)
      if (s.bytes == seq)
        return {s.key ? DecodeStatus::Key : DecodeStatus::Ignored, len + 1, s.key};
    return {DecodeStatus::Ignored, len + 1, 0};  // a key this program has no use for
  }
  KeyCode alt = altKey(static_cast<unsigned char>(rest[0]));
  return {alt ? DecodeStatus::Key : DecodeStatus::Ignored, 2, alt};
}

// Length of a UTF-8 sequence from its first byte; 0 for a byte that cannot start one.
std::size_t utf8Length(unsigned char b) {
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

}  // namespace

KeyCode altKey(char32_t ch) {
  if (ch < 0x80) ch = static_cast<unsigned char>(platform::asciiLower(static_cast<char>(ch)));
  if (ch >= '1' && ch <= '9') return static_cast<KeyCode>((0x78 + (ch - '1')) << 8);
  if (ch == '0') return 0x8100;
  if (ch == '-') return 0x8200;
  if (ch == '=') return 0x8300;
  if (ch >= 'a' && ch <= 'z') return static_cast<KeyCode>(keyForChar(static_cast<std::uint8_t>(ch)) & 0xFF00);
  return 0;
}

KeyCode keyForUnicode(char32_t ch) {
  if (ch == 0x7F) return keys::Backspace;
  if (ch < 0x80) return keyForChar(static_cast<std::uint8_t>(ch));
  int cp = unicodeToCp437(ch);
  return cp < 0 ? 0 : static_cast<KeyCode>(cp);
}

DecodeResult decodeInput(std::string_view bytes, bool more) {
  if (bytes.empty()) return {DecodeStatus::Incomplete, 0, 0};
  auto first = static_cast<unsigned char>(bytes[0]);
  if (first == 0x1B) return decodeEscape(bytes, more);
  std::size_t len = utf8Length(first);
  if (len == 0) return {DecodeStatus::Ignored, 1, 0};
  if (bytes.size() < len) {
    if (more) return {DecodeStatus::Incomplete, 0, 0};
    return {DecodeStatus::Ignored, bytes.size(), 0};
  }
  char32_t ch = len == 1 ? first : first & (0x7F >> len);
  for (std::size_t i = 1; i < len; ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if ((b & 0xC0) != 0x80) return {DecodeStatus::Ignored, i, 0};
    ch = ch << 6 | (b & 0x3F);
  }
  KeyCode key = keyForUnicode(ch);
  return {key ? DecodeStatus::Key : DecodeStatus::Ignored, len, key};
}

KeyCode decodeCursesKey(int k) {
  if (k >= KEY_F(1) && k <= KEY_F(10)) return fkey(k - KEY_F(0));
  switch (k) {
    case KEY_UP: return keys::Up;
    case KEY_DOWN: return keys::Down;
    case KEY_LEFT: return keys::Left;
    case KEY_RIGHT: return keys::Right;
    case KEY_HOME: case KEY_A1: return keys::Home;
    case KEY_END: case KEY_C1: return keys::End;
    case KEY_PPAGE: case KEY_A3: return keys::PgUp;
    case KEY_NPAGE: case KEY_C3: return keys::PgDn;
    case KEY_IC: return keys::Insert;
    case KEY_DC: return keys::Delete;
    case KEY_BACKSPACE: return keys::Backspace;
    case KEY_ENTER: return keys::Enter;
    case KEY_BTAB: return ShiftTab;
    default: return 0;
  }
}

}  // namespace kit
