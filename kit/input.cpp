// The input loop: a small look-ahead queue over the terminal, hot keys, and mouse
// reports turned into press, release and move events.
#include "kit/input.h"

#include <chrono>
#include <csignal>
#include <deque>
#include <map>

#include "kit/interrupt.h"
#include "kit/keys.h"
#include "kit/screen_internal.h"
#include "kit/video.h"

namespace kit {
namespace {

struct InputState {
  std::deque<InputEvent> lookahead;  // read from the terminal but not yet consumed
  std::map<KeyCode, std::function<void()>> hotKeys;
  bool mouseSupport = false;
  MouseButtons held;  // buttons held after the last mouse report
};

InputState input;

bool terminalFits() {
  Terminal* terminal = detail::attachedTerminal();
  return !terminal || terminal->fits(screenRows());
}

std::optional<InputEvent> readTerminal(int timeoutMs) {
  if (!input.lookahead.empty()) {
    InputEvent event = input.lookahead.front();
    input.lookahead.pop_front();
    return event;
  }
  Terminal* terminal = detail::attachedTerminal();
  if (!terminal) return std::nullopt;
  if (detail::interruptedInput()) {
    InputEvent esc;
    esc.key = keys::Esc;
    return esc;
  }
  return terminal->poll(timeoutMs);
}

// Fill the look-ahead with one event if the terminal has one now.
bool peekEvent() {
  if (!input.lookahead.empty()) return true;
  if (auto event = readTerminal(0)) {
    input.lookahead.push_back(*event);
    return true;
  }
  return false;
}

// Runs the handler when the key is a hot key; true when it was one.
bool handleHotKey(KeyCode key) {
  auto it = input.hotKeys.find(key);
  if (it == input.hotKeys.end()) return false;
  auto handler = it->second;  // the handler may change the hot keys
  if (handler) handler();
  return true;
}

// A terminal report as press, release or movement, from the buttons held before.
MouseInput toMouseInput(const MouseEvent& report) {
  MouseInput m;
  m.row = report.row;
  m.col = report.col;
  m.held = report.buttons;
  const MouseButtons before = input.held;
  input.held = report.buttons;
  if (report.press) {
    m.action = MouseAction::Press;
    const MouseButton fresh = report.buttons.without(before).first();
    m.button = fresh != MouseButton::None ? fresh : report.buttons.first();
  } else if (MouseButton gone = before.without(report.buttons).first(); gone != MouseButton::None) {
    m.action = MouseAction::Release;
    m.button = gone;
  }
  return m;
}

}  // namespace

namespace detail {
void resetInput() { input = InputState{}; }
}  // namespace detail

Event nextEvent(int timeoutMs) {
  // Without a terminal no key can ever come: leave as Esc would, rather than hang.
  if (!detail::attachedTerminal() && input.lookahead.empty()) return {Event::Kind::Key, keys::Esc, {}};
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    flush();
    int wait = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      wait = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    std::optional<InputEvent> raw = readTerminal(wait);
    if (raw && raw->kind == InputEvent::Kind::Redraw) {
      invalidate();  // the next flush sends every cell (or the too-small notice)
      continue;
    }
    if (raw && !terminalFits()) {
      // Typed blind while only the too-small notice shows: dropped, so that no key
      // acts on a screen the user could not see. Ctrl-C alone ends the program, as an
      // interrupt does: a terminal that cannot grow leaves no other way out.
      if (raw->kind == InputEvent::Kind::Mouse) input.held = raw->mouse.buttons;
      if (raw->kind == InputEvent::Kind::Key && raw->key == keys::CtrlC) std::raise(SIGINT);
      continue;
    }
    if (!raw || raw->kind == InputEvent::Kind::Idle) {
      if (timeoutMs >= 0 && (Clock::now() >= deadline || raw)) return {};
      continue;  // a report that meant nothing (resize, unknown key): wait on
    }
    if (raw->kind == InputEvent::Kind::Key) {
      if (handleHotKey(raw->key)) continue;
      return {Event::Kind::Key, raw->key, {}};
    }
    if (!input.mouseSupport) continue;
    return {Event::Kind::Mouse, 0, toMouseInput(raw->mouse)};
  }
}

bool keyWaiting() {
  flush();
  while (peekEvent()) {
    const InputEvent& front = input.lookahead.front();
    if (front.kind == InputEvent::Kind::Key) return true;
    if (front.kind == InputEvent::Kind::Redraw) {
      input.lookahead.pop_front();
      invalidate();
      continue;
    }
    if (front.kind == InputEvent::Kind::Mouse && input.mouseSupport) return false;
    input.lookahead.pop_front();  // mouse events mean nothing without support
  }
  return false;
}

void flushKeys() {
  input.lookahead.clear();
  if (Terminal* terminal = detail::attachedTerminal()) terminal->discardInput();
}

void setHotKey(KeyCode key, std::function<void()> handler) {
  input.hotKeys[key] = std::move(handler);
}

void clearHotKeys() { input.hotKeys.clear(); }

bool mousePresent() {
  Terminal* terminal = detail::attachedTerminal();
  return terminal && terminal->hasMouse();
}

void setMouseSupport(bool on) {
  input.mouseSupport = on && mousePresent();
  if (Terminal* terminal = detail::attachedTerminal()) terminal->enableMouse(input.mouseSupport);
}
bool mouseSupport() { return input.mouseSupport; }

}  // namespace kit
