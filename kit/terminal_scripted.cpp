// The test terminal: input comes from a queue filled by the test.
#include <tuple>

#include "kit/keys.h"
#include "kit/terminal.h"

namespace kit {

void ScriptedTerminal::pushKey(std::uint16_t key) {
  InputEvent event;
  event.kind = InputEvent::Kind::Key;
  event.key = key;
  queue_.push_back(event);
}

void ScriptedTerminal::pushKeys(std::initializer_list<std::uint16_t> keys) {
  for (auto key : keys) pushKey(key);
}

void ScriptedTerminal::pushText(std::string_view text) {
  for (char ch : text) {
    auto byte = static_cast<std::uint8_t>(ch);
    KeyCode key = keyForChar(byte);
    pushKey(key ? key : byte);
  }
}

void ScriptedTerminal::pushMouse(MouseEvent mouse) {
  InputEvent event;
  event.kind = InputEvent::Kind::Mouse;
  event.mouse = mouse;
  queue_.push_back(event);
}

void ScriptedTerminal::pushIdle() {
  InputEvent event;
  event.kind = InputEvent::Kind::Idle;
  queue_.push_back(event);
}

void ScriptedTerminal::pushResize(int cols, int rows) {
  InputEvent event;
  event.kind = InputEvent::Kind::Redraw;
  queue_.push_back(event);
  sizes_.emplace_back(cols, rows);
}

std::optional<InputEvent> ScriptedTerminal::poll(int timeoutMs) {
  for (;;) {
    // Whatever the timeout: an empty queue means the code under test wants more input
    // than the test gave it.
    if (queue_.empty()) throw ScriptExhausted();
    InputEvent event = queue_.front();
    queue_.pop_front();
    if (event.kind == InputEvent::Kind::Redraw) {
      std::tie(cols_, rows_) = sizes_.front();
      sizes_.pop_front();
    }
    if (event.kind != InputEvent::Kind::Idle || timeoutMs >= 0) return event;
  }
}

}  // namespace kit
