// Pick lists on the scripted terminal.
#include "kit/picklist.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit/keys.h"
#include "kit/terminal.h"
#include "kit/video.h"
#include "kit/window.h"

namespace {

namespace keys = kit::keys;

// Text, bar and border attributes differ so that a cell's attribute alone tells which part of the
// list drew it.
constexpr std::uint8_t TextA = 0x1F, BarA = 0x70, BorderA = 0x1A;

// Zero-padded numbers keep each line seven characters long, which is the width screenText reads
// back.
std::vector<std::string> numbered(int n) {
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "line %02d", i);
    lines.emplace_back(buf);
  }
  return lines;
}

// Rows 2-8 with a single border: five rows of lines from screen row 3, column 11.
kit::PickList listAt(int initial = 0) {
  kit::PickList list;
  list.top = 2;
  list.left = 10;
  list.bottom = 8;
  list.borderStyle = 0;
  list.borderAttr = BorderA;
  list.textAttr = TextA;
  list.barAttr = BarA;
  // Index of the line the bar starts on.
  list.initial = initial;
  return list;
}

// Reads n cells rightwards from (row, col) and keeps only each cell's character byte.
std::string screenText(int row, int col, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(kit::cellAt(row, col + i).ch));
  return s;
}

class PickListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::videoInit(term);
    // Starting from a blank screen lets tests see that closing the list restores spaces.
    kit::clearScreen(0x07);
  }
  void TearDown() override { kit::videoShutdown(); }
  void push(const std::vector<kit::KeyCode>& keys) {
    for (kit::KeyCode k : keys) term.pushKey(k);
  }

  kit::ScriptedTerminal term;
};

TEST_F(PickListTest, KeysMoveTheBarAndTheListScrolls) {
  struct Case {
    const char* name;
    int initial;
    std::vector<kit::KeyCode> keys;
    std::string topLine;  // shown on the first row just before the last key
    int barRow;           // screen row of the bar then
    int result;
  };
  const Case cases[] = {
      {"Enter on the start line", 0, {keys::Enter}, "line 00", 3, 0},
      {"Down twice", 0, {keys::Down, keys::Down, keys::Enter}, "line 00", 5, 2},
      {"Up stops at the top", 0, {keys::Up, keys::Enter}, "line 00", 3, 0},
      {"Down past the last row scrolls", 0,
       {keys::Down, keys::Down, keys::Down, keys::Down, keys::Down, keys::Down, keys::Enter},
       "line 02", 7, 6},
      {"End shows the last page", 0, {keys::End, keys::Enter}, "line 25", 7, 29},
      {"Down stops at the end", 0, {keys::End, keys::Down, keys::Enter}, "line 25", 7, 29},
      {"Home after End", 0, {keys::End, keys::Home, keys::Enter}, "line 00", 3, 0},
      {"PgDn moves a page", 0, {keys::PgDn, keys::Enter}, "line 05", 3, 5},
      {"PgDn twice then Up", 0, {keys::PgDn, keys::PgDn, keys::Up, keys::Enter}, "line 09", 3, 9},
      {"PgUp from the end", 0, {keys::End, keys::PgUp, keys::Enter}, "line 20", 7, 24},
      {"PgUp stops at the top", 0, {keys::Down, keys::PgUp, keys::Enter}, "line 00", 3, 0},
      {"PgDn stops at the end", 0,
       {keys::PgDn, keys::PgDn, keys::PgDn, keys::PgDn, keys::PgDn, keys::PgDn, keys::PgDn,
        keys::Enter},
       "line 25", 7, 29},
      {"initial line further down is shown", 12, {keys::Enter}, "line 08", 7, 12},
      {"Esc", 0, {keys::Down, keys::Esc}, "line 00", 4, -1},
  };
  const std::vector<std::string> lines = numbered(30);
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    std::string top;
    int barRow = -1;
    // The hot key runs while pickList waits for input, recording the first visible line and the
    // last of rows 3 to 7 whose column 11 carries the bar attribute; barRow stays -1 if none does.
    kit::setHotKey(keys::F1, [&] {
      top = screenText(3, 11, 7);
      for (int r = 3; r <= 7; ++r)
        if (kit::cellAt(r, 11).attr == BarA) barRow = r;
    });
    // All keys but the last are queued, then F1 and the last key, so the snapshot shows the state
    // just before that final key.
    for (std::size_t i = 0; i + 1 < tc.keys.size(); ++i) term.pushKey(tc.keys[i]);
    push({keys::F1, tc.keys.back()});
    EXPECT_EQ(kit::pickList(listAt(tc.initial), lines), tc.result);
    EXPECT_EQ(top, tc.topLine);
    EXPECT_EQ(barRow, tc.barRow);
    // Every queued key, F1 included, must be read by pickList.
    EXPECT_EQ(term.pending(), 0u);
    EXPECT_EQ(kit::windowCount(), 0) << "window closed on return";
  }
}

TEST_F(PickListTest, WindowFitsTheWidestLineAndOnOpenRunsInIt) {
  const std::vector<std::string> lines = {"a", "widest line", "mid"};
  kit::PickList list = listAt();
  int windowsAtOpen = 0;
  list.onOpen = [&] {
    windowsAtOpen = kit::windowCount();
    kit::setTitle("[T]", kit::TitlePos::Center, BorderA);
  };
  struct Seen { kit::Cell topRight, barEnd, lineEnd, emptyRow; std::string title; };
  Seen seen{};
  kit::setHotKey(keys::F1, [&] {
    // With "widest line" eleven cells wide, column 22 is the right border, column 21 the last
    // inside cell, and row 6 lies past the three lines on rows 3 to 5; the title is read from the
    // whole top border row.
    seen = {kit::cellAt(2, 22), kit::cellAt(3, 21), kit::cellAt(4, 21), kit::cellAt(6, 15),
            screenText(2, 10, 13)};
  });
  push({keys::F1, keys::Esc});
  EXPECT_EQ(kit::pickList(list, lines), -1);
  // onOpen runs once the list window is already open, so the title lands on its border.
  EXPECT_EQ(windowsAtOpen, 1);
  // "widest line" is 11 long: the border stands at columns 10 and 22.
  EXPECT_EQ(seen.topRight.ch, 0xBF);
  EXPECT_EQ(seen.barEnd.attr, BarA) << "bar across the inside";
  EXPECT_EQ(seen.lineEnd.attr, TextA);
  EXPECT_EQ(seen.lineEnd.ch, 'e');
  EXPECT_EQ(seen.emptyRow.ch, ' ') << "rows after a short list are blank";
  EXPECT_EQ(seen.emptyRow.attr, TextA);
  EXPECT_NE(seen.title.find("[T]"), std::string::npos);
  EXPECT_EQ(kit::cellAt(2, 22).ch, ' ') << "closed: the screen beneath shows again";
}

TEST_F(PickListTest, EmptyListOrUnopenableWindowReturnsAtOnce) {
  // An empty list gives -1 without opening a window or reading input.
  EXPECT_EQ(kit::pickList(listAt(), {}), -1);
  kit::PickList list = listAt();
  // A window lying off the 25-row screen cannot open, so pickList returns -1 and leaves no window.
  list.top = 30;  // below the screen
  list.bottom = 40;
  EXPECT_EQ(kit::pickList(list, numbered(3)), -1);
  EXPECT_EQ(kit::windowCount(), 0);
}

TEST(PickListMouse, PointerChoosesAndRightButtonLeaves) {
  struct Case {
    const char* name;
    std::vector<kit::MouseEvent> events;
    std::vector<kit::KeyCode> keys;
    int result;
  };
  // Lines on screen rows 3 to 7 from column 11; the list is scrolled by two lines.
  const Case cases[] = {
      {"left press on a line", {{5, 12, 1, true}}, {}, 4},
      {"press on the border does nothing", {{5, 10, 1, true}, {3, 11, 1, true}}, {}, 2},
      {"moving over a line brings the bar", {{6, 12, 0, false}}, {keys::Enter}, 5},
      {"right press leaves", {{5, 12, 2, true}}, {}, -1},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    kit::ScriptedTerminal term(25, true);
    kit::videoInit(term);
    kit::setMouseSupport(true);
    for (const kit::MouseEvent& e : tc.events) term.pushMouse(e);
    for (kit::KeyCode k : tc.keys) term.pushKey(k);
    EXPECT_EQ(kit::pickList(listAt(6), numbered(30)), tc.result);
    EXPECT_EQ(term.pending(), 0u);
    kit::videoShutdown();
  }
}

}  // namespace
