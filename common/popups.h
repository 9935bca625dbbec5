// Errors, status windows and the completion beep.
#pragma once
#include <string_view>

#include "common/popup.h"

// Error: "[ NastyGram! ]" in ErrorBorder/ErrorText; batch line "\t\tNastygram: %s\n".
int nastyGram(std::string_view text);
// on = 1: open the status window showing text (batch: "\t\t%s...\n");
// on = 0: close the active window (batch: nothing).
void statusWindow(int row, int col, std::string_view text, int on);
// Forgets the status windows that are open (tests, after the kit was reset).
void resetStatusWindows();
// The sound beepLevel selects.
void completionBeep();
