// The menu bar on rows 0 and 1: Input Packet, Search Options, Output Method, Toggles,
// QwkSets, Go!
#pragma once
#include "kit/menu.h"

namespace paksift::frame {

// Tags of the bar's items.
enum MainMenuTag {
  TagInputPacket = 1, TagSearchOptions = 2, TagOutputMethod = 3, TagToggles = 4, TagQwkSets = 5,
  TagGo = 6
};

// Build the bar (item 1 disabled under /b) and run it until Esc.
void runMainMenu();
// The bar as runMainMenu builds it from the current state.
kit::Menu buildMainMenu();
// Switch the "Output Method" item on or off (redrawn at once while the bar runs).
void setOutputMethodEnabled(bool enabled);
bool outputMethodEnabled();
// Start values (tests).
void resetMainMenu();

}  // namespace paksift::frame
