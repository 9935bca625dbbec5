// Key reading: a small look-ahead queue over the terminal, hot keys, and the mouse
// turned into keys.
#include "kit/keys.h"

#include <array>
#include <cstdlib>
#include <deque>
#include <map>

#include "kit/screen_internal.h"

namespace kit {
namespace {

struct KeyState {
  std::deque<InputEvent> lookahead;  // read from the terminal but not yet consumed
  std::map<KeyCode, std::function<void()>> hotKeys;
  bool mouseSupport = false;
  bool pointerKnown = false;
  int pointerRow = 0, pointerCol = 0;
};

KeyState keyState;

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

std::optional<InputEvent> nextEvent(int timeoutMs) {
  if (!keyState.lookahead.empty()) {
    InputEvent event = keyState.lookahead.front();
    keyState.lookahead.pop_front();
    return event;
  }
  Terminal* terminal = detail::attachedTerminal();
  if (!terminal) return std::nullopt;
  return terminal->poll(timeoutMs);
}

// Fill the look-ahead with one event if the terminal has one now.
bool peekEvent() {
  if (!keyState.lookahead.empty()) return true;
  if (auto event = nextEvent(0)) {
    keyState.lookahead.push_back(*event);
    return true;
  }
  return false;
}

// The key a mouse event stands for (0: none). Updates the known pointer position.
KeyCode mouseAsKey(const MouseEvent& m) {
  bool known = keyState.pointerKnown;
  int dRow = m.row - keyState.pointerRow, dCol = m.col - keyState.pointerCol;
  keyState.pointerKnown = true;
  keyState.pointerRow = m.row;
  keyState.pointerCol = m.col;
  if (m.press) {
    if (m.buttons & 1) return keys::Enter;
    if (m.buttons & 2) return keys::Esc;
    return 0;
  }
  if (!known || (dRow == 0 && dCol == 0)) return 0;
  if (std::abs(dRow) >= std::abs(dCol)) return dRow > 0 ? keys::Down : keys::Up;
  return dCol > 0 ? keys::Right : keys::Left;
}

// Runs the handler when the key is a hot key; true when it was one.
bool handleHotKey(KeyCode key) {
  auto it = keyState.hotKeys.find(key);
  if (it == keyState.hotKeys.end()) return false;
  auto handler = it->second;  // the handler may change the hot keys
  if (handler) handler();
  return true;
}

}  // namespace

namespace detail {
void resetKeys() { keyState = KeyState{}; }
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
  // Without a terminal no key can ever come: leave as Esc would, rather than hang.
  if (!detail::attachedTerminal() && keyState.lookahead.empty()) return keys::Esc;
  for (;;) {
    flush();
    auto event = nextEvent(-1);
    if (!event) continue;
    if (event->kind == InputEvent::Kind::Key) {
      if (handleHotKey(event->key)) continue;
      return event->key;
    }
    if (!keyState.mouseSupport) continue;
    if (KeyCode key = mouseAsKey(event->mouse)) return key;
  }
}

void waitKeyOrButton() {
  flushKeys();
  if (!detail::attachedTerminal()) return;
  for (;;) {
    flush();
    auto event = nextEvent(-1);
    if (!event) continue;
    if (event->kind == InputEvent::Kind::Key) {
      if (handleHotKey(event->key)) continue;
      return;
    }
    if (keyState.mouseSupport) {
      mouseAsKey(event->mouse);  // keeps the pointer position current
      if (event->mouse.press) return;
    }
  }
}

bool keyWaiting() {
  flush();
  while (peekEvent()) {
    const InputEvent& front = keyState.lookahead.front();
    if (front.kind == InputEvent::Kind::Key) return true;
    if (keyState.mouseSupport) return false;  // left for pollMouse
    keyState.lookahead.pop_front();           // mouse events mean nothing without support
  }
  return false;
}

void flushKeys() {
  keyState.lookahead.clear();
  if (Terminal* terminal = detail::attachedTerminal()) terminal->discardInput();
}

void setHotKey(KeyCode key, std::function<void()> handler) {
  keyState.hotKeys[key] = std::move(handler);
}

void clearHotKeys() { keyState.hotKeys.clear(); }

bool mousePresent() {
  Terminal* terminal = detail::attachedTerminal();
  return terminal && terminal->hasMouse();
}

void setMouseSupport(bool on) {
  keyState.mouseSupport = on && mousePresent();
  if (Terminal* terminal = detail::attachedTerminal()) terminal->enableMouse(keyState.mouseSupport);
}
bool mouseSupport() { return keyState.mouseSupport; }

std::optional<MouseEvent> pollMouse() {
  flush();
  if (!peekEvent()) return std::nullopt;
  const InputEvent& front = keyState.lookahead.front();
  if (front.kind != InputEvent::Kind::Mouse) return std::nullopt;
  MouseEvent event = front.mouse;
  keyState.lookahead.pop_front();
  keyState.pointerKnown = true;
  keyState.pointerRow = event.row;
  keyState.pointerCol = event.col;
  return event;
}

}  // namespace kit
