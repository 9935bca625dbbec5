// The one input loop of the kit: every screen reads its next event here.
//
//   kit::Event ev = kit::nextEvent();            // blocks until something happens
//   if (ev.isKey(kit::keys::Esc)) ...
//   if (ev.isPress(kit::MouseButton::Left)) ... ev.mouse.row, ev.mouse.col
//   ev = kit::nextEvent(kit::clockTickMs);       // or a Timeout after one tick
//
// The screen is flushed before waiting. Hot keys (Alt-Z) run inside and are never
// returned. Mouse events come only while mouse support is on.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "kit/terminal.h"

namespace kit {

using KeyCode = std::uint16_t;

// One tick of the PC clock, the pace of held-button repeats.
constexpr int clockTickMs = 55;

enum class MouseAction { Press, Release, Move };

struct MouseInput {
  int row = 0, col = 0;  // screen cell under the pointer
  MouseAction action = MouseAction::Move;
  MouseButton button = MouseButton::None;  // the button pressed or released; None for Move
  MouseButtons held;                       // buttons held after the event
};

struct Event {
  enum class Kind { Key, Mouse, Timeout };
  Kind kind = Kind::Timeout;
  KeyCode key = 0;  // Kind::Key
  MouseInput mouse;  // Kind::Mouse

  bool isKey(KeyCode k) const { return kind == Kind::Key && key == k; }
  bool isMouse() const { return kind == Kind::Mouse; }
  bool isTimeout() const { return kind == Kind::Timeout; }
  // A press of this button.
  bool isPress(MouseButton b) const {
    return kind == Kind::Mouse && mouse.action == MouseAction::Press && mouse.button == b;
  }
};

// The next event. timeoutMs < 0 waits for ever (no polling: the wait sleeps in the
// terminal's read); otherwise a Timeout comes when nothing arrived in that time.
// Without a terminal no input can come: the Esc key is returned.
Event nextEvent(int timeoutMs = -1);

// True when a key is waiting (without consuming it). A mouse event in front, with
// mouse support on, is left waiting and gives false.
bool keyWaiting();
// Discard input typed ahead.
void flushKeys();

// Hot keys: the handler runs from inside the input loop.
void setHotKey(KeyCode key, std::function<void()> handler);
void clearHotKeys();

// Mouse support: on only when the terminal has a mouse and the program turns it on.
bool mousePresent();
void setMouseSupport(bool on);
bool mouseSupport();

}  // namespace kit
