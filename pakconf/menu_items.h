// Menu items as the pakconf menus list them.
#pragma once
#include <functional>
#include <string>

#include "kit/menu.h"

inline kit::MenuItem menuItem(int row, std::string text, char quickKey, int tag,
                              std::function<void()> handler = {}) {
  kit::MenuItem item;
  item.row = row;
  item.text = std::move(text);
  item.quickKey = quickKey;
  item.tag = tag;
  item.handler = std::move(handler);
  return item;
}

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
