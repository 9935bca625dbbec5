// Key codes of characters, and key reading with the mouse turned into keys.
#include "kit/keys.h"

#include <array>
#include <cstdlib>

#include "kit/screen_internal.h"

namespace kit {
namespace {

// Where the pointer was last seen, to turn movement into arrow keys.
struct Pointer {
  bool known = false;
  int row = 0, col = 0;
};

Pointer pointer;

// Scan codes of printable ASCII 0x20..0x7E on a US keyboard.
constexpr std::array<std::uint8_t, 95> printableScan{
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x4E, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

// The key a mouse event stands for (0: none). Updates the known pointer position.
KeyCode mouseAsKey(const MouseInput& m) {
  const bool known = pointer.known;
  const int dRow = m.row - pointer.row, dCol = m.col - pointer.col;
  pointer = {true, m.row, m.col};
  if (m.action == MouseAction::Press) {
    if (m.held.has(MouseButton::Left)) return keys::Enter;
    if (m.held.has(MouseButton::Right)) return keys::Esc;
    return 0;
  }
  if (!known || (dRow == 0 && dCol == 0)) return 0;
  if (std::abs(dRow) >= std::abs(dCol)) return dRow > 0 ? keys::Down : keys::Up;
  return dCol > 0 ? keys::Right : keys::Left;
}

}  // namespace

namespace detail {
void resetKeys() {
  resetInput();
  pointer = Pointer{};
}
}  // namespace detail

KeyCode keyForChar(std::uint8_t ch) {
  switch (ch) {
    case 0x08: return keys::Backspace;
    case 0x09: return keys::Tab;
    case 0x0A: return keys::CtrlEnter;
    case 0x0D: return keys::Enter;
    case 0x1B: return keys::Esc;
    default: break;
  }
  if (ch >= 0x01 && ch <= 0x1A) {  // Ctrl+letter: the letter's scan code
    std::uint8_t scan = printableScan['a' + ch - 1 - 0x20];
    return static_cast<KeyCode>(scan << 8 | ch);
  }
  if (ch >= 0x20 && ch <= 0x7E) return static_cast<KeyCode>(printableScan[ch - 0x20] << 8 | ch);
  return 0;
}

KeyCode getKey() {
  for (;;) {
    const Event event = nextEvent();
    if (event.kind == Event::Kind::Key) return event.key;
    if (event.isMouse())
      if (KeyCode key = mouseAsKey(event.mouse)) return key;
  }
}

void waitKeyOrButton() {
  flushKeys();
  if (!detail::attachedTerminal()) return;
  for (;;) {
    const Event event = nextEvent();
    if (event.kind == Event::Kind::Key) return;
    if (!event.isMouse()) continue;
    mouseAsKey(event.mouse);  // keeps the pointer position current
    if (event.mouse.action == MouseAction::Press) return;
  }
}

}  // namespace kit
