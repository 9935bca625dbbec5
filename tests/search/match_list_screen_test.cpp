// The match list on the scripted terminal: keys and mouse, marks, and what the screen
// shows.
#include "paksift/search/match_list_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse_fixture.h"

using namespace common;
using namespace paksift::search;
using namespace paksift::state;

namespace {

namespace keys = kit::keys;

// The list as the browse loop shows it on 25 rows: rows 0-23, 22 entries a page, entry
// k of the page on screen row 1 + k.
constexpr int pageRows = 22;

// Builds the window the table cases open: rows 0-23 by columns 0-79, with the same border, text
// and bar attributes the checks below compare against. `initial` is the entry the bar starts on.
// onOpen is set to drawMatchTitles, and the row-0 title checks in ScreenShowsTitlesMarksAndTheBar
// run with this hook in place.
MatchListWindow fullScreenList(int initial = 0) {
  MatchListWindow w;
  w.top = 0;
  w.left = 0;
  w.bottom = 23;
  w.right = 79;
  w.borderStyle = kit::BorderDoubleHorz;
  w.borderAttr = colorOf(SelectionBorder);
  w.textAttr = colorOf(SelectionText);
  w.barAttr = colorOf(SelectionBar);
  w.initial = initial;
  w.onOpen = drawMatchTitles;
  return w;
}

using MatchListScreen = BrowseTest;

// The entry shown on a screen row, read back from its To text ("TO nnnn").
int entryOnRow(const kit::ScreenImage& shot, int row) {
  // Reads 8 columns from column 4, where the To field starts. For entry 1978 that gives "TO 1978
  // ", and stoi stops at the trailing blank to return 1978. A blank row past the last entry gives
  // -1, so a wrong page fails visibly instead of matching entry 0.
  const std::string to = BrowseTest::text(shot, row, 4, 8);
  return to.starts_with("TO ") ? std::stoi(to.substr(3)) : -1;
}

TEST_F(MatchListScreen, KeysMoveTheBarAndThePage) {
  // count is the number of entries and initial the starting bar. current is what runMatchList
  // returns on Enter, and first is the entry on screen row 1. unmarked lists the entries whose
  // mark Space turned off.
  struct Case {
    const char* name;
    int count, initial;
    std::vector<kit::KeyCode> keys;
    int current, first;
    std::vector<int> unmarked;
  };
  // Short aliases keep each case's key list on one line.
  const auto U = keys::Up, D = keys::Down, L = keys::Left, R = keys::Right, PU = keys::PgUp,
             PD = keys::PgDn, H = keys::Home, E = keys::End, S = keys::Space;
  // From row 1 it takes 21 moves to reach the bottom page row 22, so the 22nd press is the first
  // one that scrolls.
  const std::vector<kit::KeyCode> down22(22, D), up22(22, U), right22(22, R);
  // Joins two key lists, as End followed by 22 Ups.
  auto then = [](std::vector<kit::KeyCode> a, std::vector<kit::KeyCode> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Worked numbers: End gives first 1978 = 2000 - 22, a full last page ending on 1999. PgDn from 3
  // gives 25 over first 22, so the bar keeps its row 4. From 1970, PgDn clamps the page to 1978
  // and the bar stays on row 1, so the result is 1978. An initial outside 0..count-1 falls back to
  // entry 0.
  const Case cases[] = {
      {"one entry: no key moves", 1, 0, {U, D, L, R, H, E, PU, PD}, 0, 0, {}},
      {"one entry: Space toggles, bar stays", 1, 0, {S}, 0, 0, {0}},
      {"19: down three", 19, 0, {D, D, D}, 3, 0, {}},
      {"19: End, Down stays on the last", 19, 0, {E, D}, 18, 0, {}},
      {"19: PgDn and PgUp on the only page", 19, 4, {PD, PU}, 4, 0, {}},
      {"19: Up on the first entry", 19, 0, {U, L}, 0, 0, {}},
      {"19: Space on the last entry stays there", 19, 0, {E, S}, 18, 0, {18}},
      {"20: End then Home", 20, 0, {E, H}, 0, 0, {}},
      {"20: Right twice, Left", 20, 0, {R, R, L}, 1, 0, {}},
      {"2000: Down to the bottom row", 2000, 0, std::vector<kit::KeyCode>(21, D), 21, 0, {}},
      {"2000: Down past the bottom row scrolls", 2000, 0, down22, 22, 1, {}},
      {"2000: Right past the bottom row scrolls", 2000, 0, right22, 22, 1, {}},
      {"2000: PgDn keeps the bar's row", 2000, 3, {PD}, 25, 22, {}},
      {"2000: PgDn PgDn Down PgUp", 2000, 0, {PD, PD, D, D, D, PU}, 25, 22, {}},
      {"2000: PgUp on the first page", 2000, 5, {PU}, 5, 0, {}},
      {"2000: End", 2000, 0, {E}, 1999, 1978, {}},
      {"2000: PgDn on the last page", 2000, 0, {E, PD}, 1999, 1978, {}},
      {"2000: PgDn stops at the last entry", 2000, 1970, {PD}, 1978, 1978, {}},
      {"2000: Up past the top row scrolls back", 2000, 0, then({E}, up22), 1977, 1977, {}},
      {"2000: Left on the top row scrolls back", 2000, 1000, {L}, 999, 999, {}},
      {"2000: Home from the end", 2000, 0, {E, H}, 0, 0, {}},
      {"2000: initial beyond the first page on top", 2000, 1000, {}, 1000, 1000, {}},
      {"2000: initial on the last page", 2000, 1990, {}, 1990, 1978, {}},
      {"2000: initial on the first page", 2000, 21, {}, 21, 0, {}},
      {"2000: initial below 0", 2000, -3, {}, 0, 0, {}},
      {"2000: initial beyond the last", 2000, 2000, {}, 0, 0, {}},
      {"2000: Space marks off and moves down", 2000, 0, {S, S, S}, 3, 0, {0, 1, 2}},
      {"2000: Space on the bottom row scrolls", 2000, 21, {S}, 22, 1, {21}},
      {"a letter finds no line", 2000, 0, {0x1E61, 0x1E41}, 0, 0, {}},
      {"the mark byte finds the next marked line", 2000, 0, {S, S, U, U, 0x00FB}, 2, 0, {0, 1}},
      {"the blank finds the next unmarked line, circularly", 2000, 10, {S, S, H, 0x0020}, 10, 0,
       {10, 11}},
  };
  // Every case starts from fresh lines and ends its keys with Enter, so the returned value is the
  // entry under the bar when Enter was read.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DisplayLine> lines = numberedLines(c.count);
    terminal.forget();
    for (kit::KeyCode key : c.keys) terminal.pushKey(key);
    terminal.pushKey(keys::Enter);
    EXPECT_EQ(runMatchList(fullScreenList(c.initial), lines), c.current);
    // The list must have closed its window before returning.
    EXPECT_EQ(kit::windowCount(), 0);

    const kit::ScreenImage& shot = terminal.shotWith(1);  // before the Enter
    EXPECT_EQ(entryOnRow(shot, 1), c.first);
    // The bar's screen row follows from the two expectations: current 25 over first 22 puts it on
    // row 4.
    const int barRow = 1 + c.current - c.first;
    EXPECT_EQ(entryOnRow(shot, barRow), c.current);
    // This covers every page row, including rows below the last entry of a short list, which must
    // keep the plain text attribute.
    for (int row = 1; row <= pageRows; ++row)
      EXPECT_EQ(cell(shot, row, 4).attr, row == barRow ? colorOf(SelectionBar) : colorOf(SelectionText))
          << "row " << row;
    // These checks expect every entry to start with matchMark in byte 0 and only Space to turn it
    // into a blank.
    for (int i = 0; i < c.count; ++i) {
      const bool unmarked = std::find(c.unmarked.begin(), c.unmarked.end(), i) != c.unmarked.end();
      EXPECT_EQ(static_cast<std::uint8_t>(lines[static_cast<std::size_t>(i)][0]),
                unmarked ? ' ' : matchMark)
          << "entry " << i;
    }
  }
}

// Space toggles entry 0 and moves the bar to entry 1. Esc then returns -1 without undoing the
// toggle, so entry 1 keeps its mark.
TEST_F(MatchListScreen, EscLeavesWithMinusOneAndKeepsTheMarks) {
  std::vector<DisplayLine> lines = numberedLines(5);
  push({keys::Space, keys::Esc});
  EXPECT_EQ(runMatchList(fullScreenList(), lines), -1);
  EXPECT_EQ(lines[0][0], ' ');
  EXPECT_EQ(static_cast<std::uint8_t>(lines[1][0]), matchMark);
  EXPECT_EQ(kit::windowCount(), 0);
}

TEST_F(MatchListScreen, ScreenShowsTitlesMarksAndTheBar) {
  std::vector<DisplayLine> lines = numberedLines(3);
  // Entry 1 starts unmarked. Byte 3 of entry 2 falls on the O of "TO 2", because byte 0 is drawn
  // at column 2.
  lines[1][0] = ' ';
  lines[2][3] = '\0';  // a NUL inside the To field
  // No keys are queued, so the list runs until the scripted input runs out and final() holds its
  // last screen.
  runUntilInputEnds([&] { runMatchList(fullScreenList(), lines); });
  const kit::ScreenImage& shot = final();
  const std::uint8_t title = colorOf(SelectionTitle), border = colorOf(SelectionBorder);
  EXPECT_EQ(text(shot, 0, 0, 8), "\xD5\xCD\xCD\xCDTo\xCD\xCD");
  EXPECT_EQ(text(shot, 0, 29, 4), "From");
  EXPECT_EQ(text(shot, 0, 54, 4), "Subj");
  EXPECT_EQ(cell(shot, 0, 4).attr, title);
  EXPECT_EQ(cell(shot, 0, 3).attr, border);
  EXPECT_EQ(text(shot, 23, 21, 35), "<<Space/Middle Btn>> to Mark/Unmark");
  EXPECT_EQ(cell(shot, 23, 21).attr, title);
  EXPECT_EQ(text(shot, 23, 0, 1), "\xD4");
  EXPECT_EQ(text(shot, 1, 79, 1), "\xB3");  // no scroll arrows without the mouse

  // Row layout: border at column 0, a blank, the mark at column 2, a blank, then three fields of
  // 25 columns at 4, 29 and 54, matching the title columns checked on row 0, and the border at 79.
  EXPECT_EQ(rowText(shot, 1), "\xB3 \xFB TO 0" + std::string(21, ' ') + "FROM 0" +
                                 std::string(19, ' ') + "SUBJ 0" + std::string(19, ' ') + "\xB3");
  EXPECT_EQ(text(shot, 2, 2, 1), " ");   // unmarked
  EXPECT_EQ(text(shot, 3, 4, 4), "T  2");  // the NUL drawn as a blank
  // With three entries, row 4 and below stay blank inside the border.
  EXPECT_EQ(text(shot, 4, 1, 78), std::string(78, ' '));
  // The bar covers the line's 75 columns, from the mark on.
  for (int col : {2, 40, 76}) EXPECT_EQ(cell(shot, 1, col).attr, colorOf(SelectionBar)) << col;
  // Columns 2 through 76 are the 75 line columns under the bar. The pad column 1 and the columns
  // after the line keep the text attribute.
  for (int col : {1, 77, 78}) EXPECT_EQ(cell(shot, 1, col).attr, colorOf(SelectionText)) << col;
}

TEST_F(MatchListScreen, MonochromeBarIsTheReverseOfTheText) {
  kit::setMonochrome(true);
  std::vector<DisplayLine> lines = numberedLines(2);
  runUntilInputEnds([&] { runMatchList(fullScreenList(), lines); });
  // As the monochrome screen shows them.
  const std::uint8_t textAttr = kit::monoAttr(cell(final(), 2, 4).attr);
  const std::uint8_t barAttr = kit::monoAttr(cell(final(), 1, 4).attr);
  // Foreground bits 0-2 and background bits 4-6 must be swapped between text and bar.
  EXPECT_EQ(barAttr & 0x07, (textAttr >> 4) & 0x07);
  EXPECT_EQ((barAttr >> 4) & 0x07, textAttr & 0x07);
  EXPECT_NE(barAttr, textAttr);
}

TEST_F(MatchListScreen, RefusesAWindowTooNarrowOrOffTheScreen) {
  std::vector<DisplayLine> lines = numberedLines(3);
  MatchListWindow narrow = fullScreenList();
  // The window fails because the line does not fit inside the border.
  narrow.right = 70;  // 69 columns inside, the lines need 75
  EXPECT_EQ(runMatchList(narrow, lines), -1);
  MatchListWindow tooLong = fullScreenList();
  // The window fails because row 30 lies past the screen.
  tooLong.bottom = 30;
  EXPECT_EQ(runMatchList(tooLong, lines), -1);
  // An empty list is refused the same way.
  EXPECT_EQ(runMatchList(fullScreenList(), std::span<DisplayLine>()), -1);
  EXPECT_EQ(kit::windowCount(), 0);
  EXPECT_EQ(terminal.pending(), 0u);  // no key was read

  // Right column -1: as wide as a line plus the border.
  MatchListWindow fitted = fullScreenList();
  // From left 2, 75 line columns plus one border on each side put the right border at column 78.
  // The mark sits at column 3, right after the left border, with no pad column.
  fitted.left = 2;
  fitted.right = -1;
  runUntilInputEnds([&] { runMatchList(fitted, lines); });
  EXPECT_EQ(text(final(), 0, 78, 1), "\xB8");
  EXPECT_EQ(text(final(), 1, 3, 4), "\xFB TO");
}

TEST_F(MatchListScreen, Mouse) {
  // With mouse support on, the list draws scroll arrows in column 79 on rows 1 and 22; the arrow
  // cases press there.
  kit::setMouseSupport(true);
  const kit::MouseButtons none, left(kit::MouseButton::Left), middle(kit::MouseButton::Middle),
      right(kit::MouseButton::Right);
  struct Case {
    const char* name;
    std::function<void(BrowseTest&)> events;
    int result, first;
    std::vector<int> unmarked;
  };
  // A left press on row 4 picks entry 3 (row - 1 + first). A middle press on row 6 unmarks entry 5
  // and moves the bar there. Row 0 is the title row, so a press there is ignored. On the down
  // arrow, the press plus two idle ticks is expected to scroll the page to first 3, with the bar
  // moving along.
  const Case cases[] = {
      {"left press on an entry chooses it", [&](BrowseTest& t) { t.pushMouse(4, 30, left, true); }, 3, 0, {}},
      {"right press leaves", [&](BrowseTest& t) { t.pushMouse(4, 30, right, true); }, -1, 0, {}},
      {"middle press marks off, the bar goes there",
       [&](BrowseTest& t) {
         t.pushMouse(6, 10, middle, true);
         t.pushMouse(6, 10, none, false);
         t.push({keys::Enter});
       },
       5, 0, {5}},
      {"movement and a press beside the lines do nothing",
       [&](BrowseTest& t) {
         t.pushMouse(9, 40, none, false);
         t.pushMouse(12, 40, none, false);
         t.pushMouse(0, 40, left, true);
         t.pushMouse(0, 40, none, false);
         t.push({keys::Enter});
       },
       0, 0, {}},
      {"left held on the down arrow scrolls a row a tick",
       [&](BrowseTest& t) {
         t.pushMouse(22, 79, left, true);
         t.terminal.pushIdle();
         t.terminal.pushIdle();
         t.pushMouse(22, 79, none, false);
         t.push({keys::Enter});
       },
       3, 3, {}},
      {"left on the up arrow on the first page does nothing",
       [&](BrowseTest& t) {
         t.pushMouse(1, 79, left, true);
         t.pushMouse(1, 79, none, false);
         t.push({keys::Enter});
       },
       0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DisplayLine> lines = numberedLines(100);
    terminal.forget();
    c.events(*this);
    EXPECT_EQ(runMatchList(fullScreenList(), lines), c.result);
    // Every scripted event must have been consumed by the list.
    EXPECT_EQ(terminal.pending(), 0u);
    const kit::ScreenImage& shot = terminal.shotWith(1);
    EXPECT_EQ(text(shot, 1, 79, 1), "\x18");
    EXPECT_EQ(text(shot, 22, 79, 1), "\x19");
    EXPECT_EQ(cell(shot, 22, 79).attr, colorOf(SelectionBorder));
    // A right press returns -1 before any top-row expectation applies, so the page is not checked
    // for it.
    if (c.result >= 0) {
      EXPECT_EQ(entryOnRow(shot, 1), c.first);
    }
    for (int i : c.unmarked) EXPECT_EQ(lines[static_cast<std::size_t>(i)][0], ' ') << i;
  }
}

}  // namespace
