// The one seam to the outside: the curses terminal for people, the scripted terminal
// for tests.
#pragma once
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "kit/video.h"

namespace kit {

enum class MouseButton : std::uint8_t { None = 0, Left = 1, Right = 2, Middle = 4 };

// A set of mouse buttons. Also built from the mouse driver's button word (1 left,
// 2 right, 4 middle), the form in which terminals and test scripts report them.
class MouseButtons {
 public:
  constexpr MouseButtons() = default;
  constexpr MouseButtons(MouseButton button) : bits_(static_cast<int>(button)) {}
  constexpr MouseButtons(int driverWord) : bits_(driverWord & 7) {}
  constexpr bool has(MouseButton button) const {
    return button != MouseButton::None && (bits_ & static_cast<int>(button)) != 0;
  }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr MouseButtons with(MouseButtons other) const { return MouseButtons(bits_ | other.bits_); }
  constexpr MouseButtons without(MouseButtons other) const { return MouseButtons(bits_ & ~other.bits_); }
  // The first of the set in the order left, right, middle; None when empty.
  constexpr MouseButton first() const {
    for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle})
      if (has(b)) return b;
    return MouseButton::None;
  }
  bool operator==(const MouseButtons&) const = default;

 private:
  int bits_ = 0;
};

// A mouse report as the terminal gives it.
struct MouseEvent {
  int row = 0, col = 0;
  MouseButtons buttons;  // held after the event
  bool press = false;    // a button went down (else movement or a release)
};

struct InputEvent {
  // Idle: the wait ended without input (a timeout, or a scripted idle tick).
  // Redraw: the terminal was resized or taken back after a stop; nothing it shows can
  // be trusted, every cell must be sent again.
  enum class Kind { Key, Mouse, Idle, Redraw } kind = Kind::Key;
  std::uint16_t key = 0;  // DOS key code for Kind::Key
  MouseEvent mouse;
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Height of the terminal in rows.
  virtual int rows() = 0;
  // The terminal is large enough for 80 columns and this many rows. When it is not, it
  // shows a notice instead of the screen.
  virtual bool fits(int) { return true; }
  // Show cells [row * 80 + col]; `changed` lists, per row, whether any cell changed.
  virtual void draw(std::span<const Cell> cells, int rows, std::span<const bool> changedRows) = 0;
  virtual void moveCursor(int row, int col, bool visible) = 0;
  // Wait up to timeoutMs (-1: forever) for one input event.
  virtual std::optional<InputEvent> poll(int timeoutMs) = 0;
  // The system beep (BEL).
  virtual void bell() = 0;
  // Hand the terminal back to the shell and take it again afterwards.
  virtual void suspend() = 0;
  virtual void resume() = 0;
  virtual bool hasMouse() = 0;
  // Throw away input typed ahead. A scripted terminal keeps its queue: what a test
  // queued is input still to come, not input typed ahead.
  virtual void discardInput() {}
  // The screen may have been changed behind the terminal's back: draw every cell next.
  virtual void invalidate() {}
  // Turn the terminal's mouse reporting on or off (off leaves text selection to the
  // terminal).
  virtual void enableMouse(bool) {}
};

// The curses terminal on the process's own terminal. Installs the restore on exit and
// on fatal signals.
std::unique_ptr<Terminal> makeCursesTerminal();
// The curses terminal on given streams (benchmarks: output to /dev/null or a pipe).
// termType null: $TERM. Installs no exit or signal handlers.
std::unique_ptr<Terminal> makeCursesTerminal(std::FILE* in, std::FILE* out, const char* termType);

// Thrown by the scripted terminal when a test's queued input has run out.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("scripted terminal: no more queued keys") {}
};

// Test terminal: queued keys and mouse events; the screen is read back through
// kit::cellAt. Running out of input throws ScriptExhausted.
class ScriptedTerminal : public Terminal {
 public:
  explicit ScriptedTerminal(int rows = 25, bool mouse = false) : rows_(rows), mouse_(mouse) {}
  void pushKey(std::uint16_t key);
  void pushKeys(std::initializer_list<std::uint16_t> keys);
  // Queue printable characters as key codes (character with its scan code).
  void pushText(std::string_view text);
  void pushMouse(MouseEvent event);
  // Queue a pause: a wait with a timeout ends without input (held-button repeats).
  // A wait without a timeout skips it.
  void pushIdle();
  // Queue a change of the terminal's size, reported as a Redraw when it is read.
  void pushResize(int cols, int rows);
  std::size_t pending() const { return queue_.size(); }
  int bells() const { return bells_; }
  int suspends() const { return suspends_; }
  int draws() const { return draws_; }

  int rows() override { return rows_; }
  bool fits(int rows) override { return cols_ >= screenCols && rows_ >= rows; }
  void draw(std::span<const Cell>, int, std::span<const bool>) override { ++draws_; }
  void moveCursor(int, int, bool) override {}
  std::optional<InputEvent> poll(int timeoutMs) override;
  void bell() override { ++bells_; }
  void suspend() override { ++suspends_; }
  void resume() override {}
  bool hasMouse() override { return mouse_; }

 private:
  int rows_;
  int cols_ = screenCols;
  bool mouse_;
  std::deque<InputEvent> queue_;
  std::deque<std::pair<int, int>> sizes_;  // of the queued Redraw events, in order
  int bells_ = 0, suspends_ = 0, draws_ = 0;
};

}  // namespace kit
