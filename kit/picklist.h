// Pick lists over string arrays.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "kit/window.h"

namespace kit {

struct PickList {
  int top = 0, left = 0, bottom = 0;
  int right = -1;               // -1: as wide as the widest line plus the border
  int borderStyle = BorderSingle;
  std::uint8_t borderAttr = 0x07, textAttr = 0x07, barAttr = 0x70;
  int initial = 0;
  bool names = false;           // the lines are names in UTF-8 (writeNameAt), not CP437
  std::function<void()> onOpen; // called when the window has opened (title, shadow)
};

// Show the lines one per row (the list scrolls when longer than the window); arrows,
// PgUp/PgDn, Home/End move the bar; Enter (or the left button) chooses; Esc (or the
// right button) leaves. Returns the chosen index or -1. The window is closed on return.
int pickList(const PickList& list, std::span<const std::string> lines);

}  // namespace kit
