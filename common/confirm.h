// The yes/no question the scan's outputs ask before they change or write anything.
#pragma once
#include <string_view>

// Open the prompt window (rectangle incl. border), write the question and read Y or N
// in either case; Enter counts as N, Esc cancels, other keys are ignored. The accepted
// letter is echoed in upper case. Yes: true, and the window stays open until
// closeConfirmPrompt. No or Esc: false, the window is closed at once.
// In a batch run nothing is shown and the answer is yes.
bool confirmPrompt(int top, int left, int bottom, int right, std::string_view question);
// Close the window a yes left open (nothing when none is open).
void closeConfirmPrompt();
