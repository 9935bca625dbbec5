// Errors, status windows and the completion beep.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/popup.h"
#include "kit/window.h"

namespace common {

// What a NastyGram reports: a failure, or an outcome that is none (nothing matched),
// shown the same way but not kept among the failure texts.
enum class Gram { Failure, Notice };
// Error: "[ NastyGram! ]" in ErrorBorder/ErrorText; batch line "\t\tNastygram: %s\n".
// A detail (a program's own message, UTF-8) goes on a second row (showPopup).
int nastyGram(std::string_view text, Gram kind = Gram::Failure, std::string_view detail = {});
// From now on the texts of failures are also kept, for a run that must say them again
// once its screens are gone (a shutdown after a signal, whose pop-ups close at once).
void keepFailureTexts();
// The failure texts kept since keepFailureTexts, oldest first.
const std::vector<std::string>& keptFailureTexts();

// A status window for the life of a scope: shows text with a blinking "..." in a double
// box from (row, col) while the caller works without reading keys, and closes it again.
// In a batch run it prints "\t\t<text>...\n" instead and closes nothing.
class StatusWindow {
 public:
  StatusWindow(int row, int col, std::string_view text);
  ~StatusWindow() { close(); }
  StatusWindow(const StatusWindow&) = delete;
  StatusWindow& operator=(const StatusWindow&) = delete;
  // Closes the window before the scope ends (a second call does nothing).
  void close();

 private:
  kit::WindowHandle handle_ = 0;
};

// The call form with a switch: on = 1 opens a status window (as StatusWindow does),
// on = 0 closes the one opened last.
void statusWindow(int row, int col, std::string_view text, int on);
// Forgets the status windows statusWindow left open (tests, after the kit was reset).
void resetStatusWindows();
// The sound beepLevel selects.
void completionBeep();

}  // namespace common
