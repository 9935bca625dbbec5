/*
 * Shows a yes/no question in a shadowed window and, on yes, leaves that window open so it stays
 * under whatever is shown next. ConfirmPrompt keeps that window in its own handle and closes it
 * with its scope. The free confirmPrompt keeps it in one file-level handle, which each new call
 * closes first. Both go through ask, which reads keys until Y, N, Enter or Esc; in batch mode no
 * window opens and the answer is yes.
 */
#include "common/confirm.h"

#include "common/popup.h"
#include "common/settings.h"
#include "kit/keys.h"

namespace common {

namespace {

// The window a yes of confirmPrompt left open.
kit::WindowHandle promptWindow = 0;

// Asks the question; on yes `window` receives the prompt's window, still open.
bool ask(int top, int left, int bottom, int right, std::string_view question,
         kit::WindowHandle& window) {
  // Cleared first so that every path except a yes leaves no handle behind, including batch mode
  // and a refused window.
  window = 0;
  if (batchMode) return true;
  kit::WindowHandle handle = kit::openWindow(top, left, bottom, right, kit::BorderDoubleHorz,
                                             colorOf(VerifyBorder), colorOf(VerifyText));
  // A rectangle the kit refuses counts as no, and there is nothing to close.
  if (!handle) return false;
  kit::addShadow(colorOf(Shadow));
  kit::writeText(question);
  for (;;) {
    kit::KeyCode key = kit::getKey();
    if (key == kit::keys::Esc) {
      kit::closeWindow(handle);
      return false;
    }
    std::uint8_t ch = kit::keyChar(key);
    if (ch == 'y' || ch == 'Y') {
      kit::writeText("Y");
      window = handle;
      return true;
    }
    if (ch == 'n' || ch == 'N' || key == kit::keys::Enter) {
      kit::writeText("N");
      kit::closeWindow(handle);
      return false;
    }
  }
}

void closeIfOpen(kit::WindowHandle& window) {
  // The windowOpen check skips a handle whose window is no longer open, and resetting to 0 makes a
  // second call do nothing.
  if (window && kit::windowOpen(window)) kit::closeWindow(window);
  window = 0;
}

}  // namespace

ConfirmPrompt::ConfirmPrompt(int top, int left, int bottom, int right, std::string_view question)
    : yes_(ask(top, left, bottom, right, question, window_)) {}

void ConfirmPrompt::close() { closeIfOpen(window_); }

bool confirmPrompt(int top, int left, int bottom, int right, std::string_view question) {
  if (batchMode) return true;
  // Only one such window is kept: the one an earlier yes left open is closed before the new
  // question is asked.
  closeConfirmPrompt();
  return ask(top, left, bottom, right, question, promptWindow);
}

void closeConfirmPrompt() { closeIfOpen(promptWindow); }

}  // namespace common
