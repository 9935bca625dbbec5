// The "[Current Search Settings]" panel below the menu bar.
#pragma once

namespace paksift::state {

// Draw the panel: opened the first time, brought to the front and redrawn afterwards.
void showSettingsPanel();
// Forget the panel's window (tests; the shutdown closes it with all windows).
void resetSettingsPanel();

}  // namespace paksift::state
