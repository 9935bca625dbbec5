// Terminal input to DOS key codes, as tables that tests can check without a terminal.
#pragma once
#include <cstddef>
#include <string_view>

#include "kit/keys.h"

namespace kit {

enum class DecodeStatus {
  Key,         // `key` holds the key of the first `length` bytes
  Ignored,     // the first `length` bytes mean no key (unknown sequence, bad UTF-8)
  Incomplete,  // the bytes start a sequence that needs more bytes
};

struct DecodeResult {
  DecodeStatus status = DecodeStatus::Ignored;
  std::size_t length = 0;
  KeyCode key = 0;
};

// Decode the first key of bytes as a terminal sends them: UTF-8 text, control
// characters, escape sequences, Esc followed by a character for Alt. With `more` set,
// more bytes may still come, so a lone Esc or a sequence cut short is Incomplete;
// without it, a lone Esc is the Esc key.
DecodeResult decodeInput(std::string_view bytes, bool more);

// The DOS key of a curses key value (KEY_UP, KEY_F(1), ...); 0 when it has none.
KeyCode decodeCursesKey(int cursesKey);

// The key of a typed Unicode character (CP437 characters outside ASCII carry no scan
// code); 0 when CP437 lacks it.
KeyCode keyForUnicode(char32_t ch);

// Alt held with a character (Esc prefix): Alt-Z 0x2C00, Alt-1 0x7800; 0 when none.
KeyCode altKey(char32_t ch);

}  // namespace kit
