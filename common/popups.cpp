#include "common/popups.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/settings.h"
#include "kit/sound.h"
#include "kit/video.h"
#include "kit/window.h"

namespace common {

namespace {
// Handles of the open status windows, innermost last; 0 for one that could not open,
// so that turning it off does not close a window that belongs to someone else.
std::vector<kit::WindowHandle> statusHandles;
bool keepingTexts = false;
std::vector<std::string> keptTexts;
}  // namespace

void resetStatusWindows() { statusHandles.clear(); }

void keepFailureTexts() { keepingTexts = true; }

const std::vector<std::string>& keptFailureTexts() { return keptTexts; }

int nastyGram(std::string_view text, Gram kind, std::string_view detail) {
  if (kind == Gram::Failure && keepingTexts) keptTexts.emplace_back(text);
  return showPopup(text, "[ NastyGram! ]", colorOf(ErrorBorder), colorOf(ErrorText),
                   "\t\tNastygram: %s\n", detail);
}

namespace {
// Opens a status window and shows it at once; 0 in a batch run or when it cannot open.
kit::WindowHandle openStatusWindow(int row, int col, std::string_view text) {
  if (batchMode) {
    std::printf("\t\t%s...\n", std::string(text).c_str());
    std::fflush(stdout);
    return 0;
  }
  const int right = col + static_cast<int>(text.size()) + 12;
  // The text blinks: the blink bit on top of the status colour.
  const auto textAttr = static_cast<std::uint8_t>(colorOf(StatusText) | 0x80);
  kit::WindowHandle handle = kit::openWindow(row, col, row + 4, right, kit::BorderDoubleHorz,
                                             colorOf(StatusBorder), textAttr);
  if (handle == 0) return 0;
  kit::addShadow(colorOf(Shadow));
  kit::writeText(std::string("\n    ").append(text).append("..."));
  // The caller works without reading keys: show the window now.
  kit::flush();
  return handle;
}

// Closes a window only while it is still the one that was opened, so that a window that
// never opened does not take someone else's with it.
void closeStatusWindow(kit::WindowHandle handle) {
  if (handle != 0 && kit::windowOpen(handle)) kit::closeWindow(handle);
}
}  // namespace

StatusWindow::StatusWindow(int row, int col, std::string_view text)
    : handle_(openStatusWindow(row, col, text)) {}

void StatusWindow::close() {
  closeStatusWindow(handle_);
  handle_ = 0;
}

void statusWindow(int row, int col, std::string_view text, int on) {
  if (on) {
    const kit::WindowHandle handle = openStatusWindow(row, col, text);
    if (!batchMode) statusHandles.push_back(handle);
    return;
  }
  if (batchMode) return;
  if (statusHandles.empty()) {
    kit::closeWindow();
    return;
  }
  const kit::WindowHandle handle = statusHandles.back();
  statusHandles.pop_back();
  closeStatusWindow(handle);
}

void completionBeep() {
  switch (programSettings.beepLevel) {
    case BeepPolite:
      kit::bell();
      break;
    case BeepModerate:
      for (int i = 0; i < 3; ++i) kit::tone(20000, 8);
      break;
    case BeepClattermonks:
      for (int hz = 500; hz <= 3999; ++hz)
        for (int i = 0; i < 5; ++i) kit::speakerFrequency(hz);
      for (int hz = 4000; hz >= 501; --hz)
        for (int i = 0; i < 5; ++i) kit::speakerFrequency(hz);
      kit::speakerOff();
      for (int divisor : {500, 1000, 2000, 500, 1000, 2000, 4000}) kit::tone(divisor, 1);
      break;
    default:
      break;
  }
}

}  // namespace common
