// The yes/no question asked before something is changed or written.
#pragma once
#include <string_view>

#include "kit/window.h"

namespace common {

// Asks in a window (rectangle incl. border): Y or N in either case; Enter counts as N,
// Esc cancels, other keys are ignored. The accepted letter is echoed in upper case.
// On yes the window stays open, under the status window and messages that follow, until
// the prompt goes out of scope or close() is called; on no or Esc it closes at once.
// In a batch run nothing is shown and the answer is yes.
class ConfirmPrompt {
 public:
  ConfirmPrompt(int top, int left, int bottom, int right, std::string_view question);
  ~ConfirmPrompt() { close(); }
  ConfirmPrompt(const ConfirmPrompt&) = delete;
  ConfirmPrompt& operator=(const ConfirmPrompt&) = delete;

  bool yes() const { return yes_; }
  explicit operator bool() const { return yes_; }
  // Closes the window a yes left open (a second call does nothing).
  void close();

 private:
  kit::WindowHandle window_ = 0;
  bool yes_ = false;
};

// The call form without a scope: as ConfirmPrompt, the window a yes leaves open stays
// until closeConfirmPrompt.
bool confirmPrompt(int top, int left, int bottom, int right, std::string_view question);
// Closes the window a yes of confirmPrompt left open (nothing when none is open).
void closeConfirmPrompt();

}  // namespace common
