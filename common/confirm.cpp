#include "common/confirm.h"

#include "common/popup.h"
#include "common/settings.h"
#include "kit/keys.h"
#include "kit/window.h"

namespace {
kit::WindowHandle promptWindow = 0;
}

bool confirmPrompt(int top, int left, int bottom, int right, std::string_view question) {
  if (batchMode) return true;
  closeConfirmPrompt();
  kit::WindowHandle handle = kit::openWindow(top, left, bottom, right, kit::BorderDoubleHorz,
                                             colorOf(VerifyBorder), colorOf(VerifyText));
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
      promptWindow = handle;
      return true;
    }
    if (ch == 'n' || ch == 'N' || key == kit::keys::Enter) {
      kit::writeText("N");
      kit::closeWindow(handle);
      return false;
    }
  }
}

void closeConfirmPrompt() {
  if (promptWindow && kit::windowOpen(promptWindow)) kit::closeWindow(promptWindow);
  promptWindow = 0;
}
