// The match list: one line per matching message with its mark, a bar to move, Space or
// the middle button to mark and unmark, Enter or the left button to read.
#pragma once
#include <cstdint>
#include <functional>
#include <span>

#include "paksift/state/match_list.h"

namespace paksift::search {

struct MatchListWindow {
  int top = 0, left = 0, bottom = 0;
  int right = -1;  // -1: as wide as a display line plus the border
  int borderStyle = 0;
  std::uint8_t borderAttr = 0x07, textAttr = 0x07, barAttr = 0x70;
  int initial = 0;               // the entry the bar starts on (0 when out of range)
  std::function<void()> onOpen;  // called once the window is open (titles)
};

// Show the lines and let the user mark, move and choose. Result: the index chosen with
// Enter or the left button, or -1 when the user left (Esc, right button) or the window
// cannot be shown. The window is closed on return; the marks stay in the lines.
int runMatchList(const MatchListWindow& window, std::span<state::DisplayLine> lines);

// The column titles on the top border and the marking hint on the bottom border of the
// active window.
void drawMatchTitles();

}  // namespace paksift::search
