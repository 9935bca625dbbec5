// How the pakconf menus run.
#pragma once
#include <functional>

#include "kit/menu.h"

namespace pakconf {

// Runs a menu whose items close it, reopening it with the bar on the chosen item for
// as long as the chosen item is one that keeps it (keepsOpen(tag) is true). The
// handler of such an item runs while the menu is still on the screen. Returns the tag
// of the item that closed the menu, or -1 for Esc.
inline int runMenuKeptOpenBy(kit::Menu& menu, const std::function<bool(int)>& keepsOpen) {
  menu.staysOpen = false;
  for (;;) {
    const int tag = kit::runMenu(menu);
    if (tag < 0 || !keepsOpen(tag)) return tag;
    menu.initialTag = tag;
  }
}

}  // namespace pakconf
