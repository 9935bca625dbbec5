// The list view: keys and mouse in, state, action and change out; and drawing a change
// leaves the same window as drawing the page afresh.
#include "kit/listview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/terminal.h"
#include "kit/video.h"
#include "kit/window.h"

namespace {

using kit::ListAction;
using kit::ListChange;
using kit::ListView;
namespace keys = kit::keys;

// The state a view is put in before the event: bar and page.
struct Start {
  // Page's first entry and the bar's entry, handed to show() so each case starts from a known
  // placement.
  int firstEntry = 0, current = 0;
};

// Builds a view of count entries, rows high and columns wide, and places it with show(). show may
// adjust the placement, for example clamping the page to the list, as the placement tests show.
ListView viewAt(int count, int rows, int columns, Start start) {
  ListView view(count, rows, columns);
  view.show(start.firstEntry, start.current);
  return view;
}

// One key test: view size, starting placement, key, and the expected action, bar entry, first
// entry, change and reported entry. entry defaults to -1 for cases that report no entry.
struct KeyCase {
  const char* name;
  int count, rows, columns;
  Start start;
  kit::KeyCode key;
  ListAction action;
  int current, first;
  ListChange change;
  int entry = -1;
};

// Options are set after show() has placed the view and just before the key is handled.
void checkKeyCases(const std::vector<KeyCase>& cases, const kit::ListOptions& options) {
  for (const KeyCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    ListView view = viewAt(tc.count, tc.rows, tc.columns, tc.start);
    view.options = options;
    const kit::ListResult r = view.handleKey(tc.key);
    EXPECT_EQ(r.action, tc.action);
    EXPECT_EQ(view.current(), tc.current);
    EXPECT_EQ(view.first(), tc.first);
    EXPECT_EQ(r.change, tc.change);
    EXPECT_EQ(r.entry, tc.entry);
  }
}

// none asks for no redraw. page asks for the whole page with no previous bar entry (-1). bar(p)
// names the old bar entry p whose row needs redrawing. scrolled(p, n) moves the page n rows,
// negative meaning back, with p as the old bar entry.
constexpr ListChange none{};
constexpr ListChange page{-1, true, 0};
constexpr ListChange bar(int previous) { return {previous, false, 0}; }
constexpr ListChange scrolled(int previous, int rows) { return {previous, false, rows}; }

// Thirty entries in one column with five rows, so the last page starts at entry 25. PgUp from page
// 7 with the bar on 9 moves both back five, to 2 and 4, so the bar keeps its row. From page 3 with
// the bar on 5, the page stops at 0 and the bar moves by the same 3, to 2. Keys the view has no
// use for under its options give NotHandled. An empty list has current -1; Esc still leaves, Enter
// does nothing.
TEST(ListViewKeys, OneColumnOfThirtyOnFiveRows) {
  checkKeyCases(
      {
          {"Up on the first entry", 30, 5, 1, {0, 0}, keys::Up, ListAction::None, 0, 0, none},
          {"Down inside the page", 30, 5, 1, {0, 0}, keys::Down, ListAction::Moved, 1, 0, bar(0)},
          {"Down on the bottom row scrolls one row", 30, 5, 1, {0, 4}, keys::Down,
           ListAction::Moved, 5, 1, scrolled(4, 1)},
          {"Up on the top row scrolls back", 30, 5, 1, {10, 10}, keys::Up, ListAction::Moved, 9, 9,
           scrolled(10, -1)},
          {"Down on the last entry", 30, 5, 1, {25, 29}, keys::Down, ListAction::None, 29, 25, none},
          {"Left at entry 0", 30, 5, 1, {0, 0}, keys::Left, ListAction::None, 0, 0, none},
          {"Right on the bottom row scrolls", 30, 5, 1, {0, 4}, keys::Right, ListAction::Moved, 5,
           1, scrolled(4, 1)},
          {"Right on the last entry", 30, 5, 1, {25, 29}, keys::Right, ListAction::None, 29, 25,
           none},
          {"Home from a later page", 30, 5, 1, {10, 12}, keys::Home, ListAction::Moved, 0, 0, page},
          {"Home on the first page moves the bar only", 30, 5, 1, {0, 3}, keys::Home,
           ListAction::Moved, 0, 0, bar(3)},
          {"End from the first page", 30, 5, 1, {0, 0}, keys::End, ListAction::Moved, 29, 25, page},
          {"End with the last entry on the page", 30, 5, 1, {25, 26}, keys::End, ListAction::Moved,
           29, 25, bar(26)},
          {"PgUp on the first page", 30, 5, 1, {0, 3}, keys::PgUp, ListAction::None, 3, 0, none},
          {"PgUp keeps the bar's row", 30, 5, 1, {7, 9}, keys::PgUp, ListAction::Moved, 4, 2, page},
          {"PgUp stops at entry 0", 30, 5, 1, {3, 5}, keys::PgUp, ListAction::Moved, 2, 0, page},
          {"PgDn moves a page", 30, 5, 1, {0, 2}, keys::PgDn, ListAction::Moved, 7, 5, page},
          {"PgDn ends with the last entry", 30, 5, 1, {22, 23}, keys::PgDn, ListAction::Moved, 26,
           25, page},
          {"PgDn with the last entry on the page", 30, 5, 1, {25, 25}, keys::PgDn,
           ListAction::None, 25, 25, none},
          {"Enter chooses", 30, 5, 1, {10, 12}, keys::Enter, ListAction::Chosen, 12, 10, none, 12},
          {"Esc leaves", 30, 5, 1, {10, 12}, keys::Esc, ListAction::Left, 12, 10, none},
          {"Space without marking", 30, 5, 1, {0, 0}, keys::Space, ListAction::NotHandled, 0, 0,
           none},
          {"a character without firstChar", 30, 5, 1, {0, 0}, 0x1E61, ListAction::NotHandled, 0, 0,
           none},
          {"F1", 30, 5, 1, {0, 0}, keys::F1, ListAction::NotHandled, 0, 0, none},
          {"one entry: Down", 1, 5, 1, {0, 0}, keys::Down, ListAction::None, 0, 0, none},
          {"one entry: PgDn", 1, 5, 1, {0, 0}, keys::PgDn, ListAction::None, 0, 0, none},
          {"one entry: End", 1, 5, 1, {0, 0}, keys::End, ListAction::None, 0, 0, none},
          {"empty list: Esc", 0, 5, 1, {0, 0}, keys::Esc, ListAction::Left, -1, 0, none},
          {"empty list: Enter", 0, 5, 1, {0, 0}, keys::Enter, ListAction::None, -1, 0, none},
      },
      {});
}

// A page here is two rows of three, so End shows rows 2 and 3 (entries 6-9). Down from 7 would
// land on 10, past the end, so the bar stops on 9 and the page scrolls one row to start at 6. PgDn
// moves the bar six entries: 1 goes to 7, and 5 would reach 11, so it stops at 9.
TEST(ListViewKeys, RowsOfThreeColumns) {
  // Ten entries three to a row (rows 0..3), two rows to a page.
  checkKeyCases(
      {
          {"Down goes a row", 10, 2, 3, {0, 1}, keys::Down, ListAction::Moved, 4, 0, bar(1)},
          {"Down into the short last row stops on the last entry", 10, 2, 3, {3, 7}, keys::Down,
           ListAction::Moved, 9, 6, scrolled(7, 1)},
          {"Down on the last row", 10, 2, 3, {6, 9}, keys::Down, ListAction::None, 9, 6, none},
          {"Up goes a row", 10, 2, 3, {0, 3}, keys::Up, ListAction::Moved, 0, 0, bar(3)},
          {"Right off the page's end scrolls", 10, 2, 3, {0, 5}, keys::Right, ListAction::Moved, 6,
           3, scrolled(5, 1)},
          {"Left off the page's start scrolls back", 10, 2, 3, {3, 3}, keys::Left,
           ListAction::Moved, 2, 0, scrolled(3, -1)},
          {"End shows the last two rows", 10, 2, 3, {0, 0}, keys::End, ListAction::Moved, 9, 6,
           page},
          {"PgDn moves the bar by a page of entries", 10, 2, 3, {0, 1}, keys::PgDn,
           ListAction::Moved, 7, 6, page},
          {"PgDn past the last entry stops on it", 10, 2, 3, {0, 5}, keys::PgDn,
           ListAction::Moved, 9, 6, page},
      },
      {});
}

// Space with marking reports Toggle with the entry it was on, then moves like Down. From bar 0 the
// next 'b' is entry 3 on the same page, so only the bar moves. From bar 3 the next match is 5
// ('B', matched regardless of case), off the page, so the page is redrawn with 5 on top. From bar
// 8 the search wraps to 3. A match only on the current entry counts as none.
TEST(ListViewKeys, MarkingAndCharacterSearch) {
  kit::ListOptions options;
  options.marking = true;
  // First bytes: entries 3 and 8 begin with 'b', 5 with 'B'... written as a string.
  static const std::string firsts = "a-zb-B--b-";
  // The lambda indexes the ten-character string directly, which the ten-entry cases stay within.
  options.firstChar = [](int i) { return static_cast<std::uint8_t>(firsts[i]); };
  checkKeyCases(
      {
          {"Space toggles the current entry then moves down", 10, 5, 1, {0, 2}, keys::Space,
           ListAction::Toggle, 3, 0, bar(2), 2},
          {"Space on the bottom row scrolls", 10, 5, 1, {0, 4}, keys::Space, ListAction::Toggle, 5,
           1, scrolled(4, 1), 4},
          {"Space on the last entry stays", 10, 5, 1, {5, 9}, keys::Space, ListAction::Toggle, 9, 5,
           none, 9},
          {"a character finds the next entry with that first byte", 10, 5, 1, {0, 0}, 0x3062,
           ListAction::Moved, 3, 0, bar(0)},
          {"letters match in either case", 10, 5, 1, {0, 3}, 0x3062, ListAction::Moved, 5, 5, page},
          {"the search wraps round", 10, 5, 1, {5, 8}, 0x3042, ListAction::Moved, 3, 3, page},
          {"no entry with the character", 10, 5, 1, {0, 0}, 0x2D78, ListAction::None, 0, 0, none},
          {"the current entry alone does not count", 10, 5, 1, {0, 2}, 0x2C7A, ListAction::None, 2,
           0, none},
      },
      options);
}

// moveTo puts the entry's row at the top unless that would leave the page short: inside the first
// page the page stays at 0, and near the end the last page (25-29) is shown. show keeps the
// requested page if the bar is on it. Otherwise it scrolls as little as possible: bar 12 from page
// 0 makes 8 the first entry, putting 12 on the bottom row.
TEST(ListViewPlacement, OpeningOnAnEntryAndShowingAPage) {
  struct Case {
    const char* name;
    bool show;  // show(first, index) instead of moveTo(index)
    int firstEntry, index;
    int current, first;
  };
  const Case cases[] = {
      {"moveTo on the first page keeps it", false, 0, 3, 3, 0},
      {"moveTo further down puts its row on top", false, 0, 12, 12, 12},
      {"moveTo within the last page shows the last page", false, 0, 27, 27, 25},
      {"moveTo beyond the end clamps to the last entry", false, 0, 40, 29, 25},
      {"moveTo below zero clamps to entry 0", false, 0, -4, 0, 0},
      {"show scrolls least: bar on the bottom row", true, 0, 12, 12, 8},
      {"show keeps a page that shows the bar", true, 10, 12, 12, 10},
      {"show clamps the page to the list", true, 28, 29, 29, 25},
      {"show clamps a page above the list", true, -5, -3, 0, 0},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    // No column count is passed; every case expects lastOnPage to be first + 4, one entry per row.
    ListView view(30, 5);
    if (tc.show) view.show(tc.firstEntry, tc.index);
    else view.moveTo(tc.index);
    EXPECT_EQ(view.current(), tc.current);
    EXPECT_EQ(view.first(), tc.first);
    EXPECT_EQ(view.lastOnPage(), tc.first + 4);
  }
}

// gridLayout(inside width, widest entry) returns {columns, gap, margin}. Four 5-wide columns with
// gap 2 take 4·5 + 3·2 = 26 columns, which fits 30 with margin 0 and 33 with margin 1. An entry
// wider than the inside still gets one column with no gap.
TEST(ListViewLayout, ColumnsGapAndMargin) {
  struct Case { int width, widest; kit::GridLayout layout; };
  const Case cases[] = {
      {78, 75, {1, 1, 0}},  // the match list: entries from inside column 1
      {20, 20, {1, 0, 0}},  // a pick list as wide as its widest line
      {30, 5, {4, 2, 0}},
      {33, 5, {4, 2, 1}},
      {10, 12, {1, 0, 0}},  // wider than the inside: one column, no gap
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(testing::Message() << tc.width << " wide, widest " << tc.widest);
    EXPECT_EQ(kit::gridLayout(tc.width, tc.widest), tc.layout);
  }
}

// Pointer events on a list whose inside starts at screen row 3, column 11.
kit::MouseInput pointer(int row, int col, kit::MouseAction action,
                        kit::MouseButton button = kit::MouseButton::None) {
  // Only a press records its button as held. A Move built here holds nothing unless the caller
  // sets held, as the drag case does.
  kit::MouseInput m;
  m.row = row;
  m.col = col;
  m.action = action;
  m.button = button;
  if (action == kit::MouseAction::Press) m.held = button;
  return m;
}

// Geometry puts entry rows from screen row 3 and entry text in columns 11-17, one entry per row.
// With entry 2 on top, screen row 5 is entry 4 and row 6 is entry 5, while column 10 and row 8
// (below rows 3-7) hit nothing. A right press leaves from anywhere. A middle press toggles only
// with marking, moving the bar to that entry. Movement and releases move the bar only with
// pointerMovesBar.
TEST(ListViewMouse, PressesAndMovementOverEntries) {
  using kit::MouseAction;
  using kit::MouseButton;
  struct Case {
    const char* name;
    bool marking, pointerMovesBar;
    kit::MouseInput mouse;
    ListAction action;
    int current, entry;
  };
  // Thirty entries of width 7 in one column, page from entry 2, bar on entry 6.
  const Case cases[] = {
      {"left press on an entry chooses it", false, false,
       pointer(5, 12, MouseAction::Press, MouseButton::Left), ListAction::Chosen, 4, 4},
      {"left press beside the entries", false, false,
       pointer(5, 10, MouseAction::Press, MouseButton::Left), ListAction::None, 6, -1},
      {"left press below the page", false, false,
       pointer(8, 12, MouseAction::Press, MouseButton::Left), ListAction::None, 6, -1},
      {"right press anywhere leaves", false, false,
       pointer(20, 70, MouseAction::Press, MouseButton::Right), ListAction::Left, 6, -1},
      {"middle press with marking toggles that entry", true, false,
       pointer(4, 12, MouseAction::Press, MouseButton::Middle), ListAction::Toggle, 3, 3},
      {"middle press without marking", false, true,
       pointer(4, 12, MouseAction::Press, MouseButton::Middle), ListAction::None, 6, -1},
      {"movement brings the bar when asked", false, true, pointer(6, 17, MouseAction::Move),
       ListAction::Moved, 5, -1},
      {"movement otherwise does nothing", true, false, pointer(6, 17, MouseAction::Move),
       ListAction::None, 6, -1},
      {"a release over an entry counts as movement", false, true,
       pointer(3, 11, MouseAction::Release, MouseButton::Left), ListAction::Moved, 2, -1},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    // show(0, 6) scrolls least, leaving entry 2 on top with the bar on the bottom row; the last
    // check confirms no mouse case moves that page.
    ListView view = viewAt(30, 5, 1, {0, 6});
    // {top row, left column, entry width}; the grid test below also passes gap and margin.
    view.geometry = {3, 11, 7};
    view.options.marking = tc.marking;
    view.options.pointerMovesBar = tc.pointerMovesBar;
    const kit::ListResult r = view.handleMouse(tc.mouse);
    EXPECT_EQ(r.action, tc.action);
    EXPECT_EQ(view.current(), tc.current);
    EXPECT_EQ(r.entry, tc.entry);
    EXPECT_EQ(view.first(), 2) << "the page does not move";
  }
}

TEST(ListViewMouse, GridColumnsAreHitWhereTheyAreDrawn) {
  // Ten entries of width 5, four columns (gap 2, margin 1) in an inside 33 wide from
  // screen column 1: grid column k covers inside columns 7k+3 .. 7k+7.
  ListView view(10, 3, 4);
  const kit::GridLayout layout = kit::gridLayout(33, 5);
  // Screen column c is inside column c-1. Row 2, column 25 is inside column 24, the start of grid
  // column 3 (7·3 + 3), so the entry is 1·4 + 3 = 7. Row 3, column 18 falls in grid column 2, slot
  // 10, past the last entry.
  view.geometry = {1, 1, 5, layout.gap, layout.margin};
  struct Case { int row, col, entry; };
  const Case cases[] = {
      {1, 4, 0}, {1, 8, 0}, {1, 9, -1}, {1, 11, 1}, {2, 25, 7}, {3, 4, 8},
      {3, 18, -1},  // a slot after the last entry
      {1, 3, -1},   // the margin and first gap
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(testing::Message() << "row " << tc.row << " col " << tc.col);
    EXPECT_EQ(view.entryAt(tc.row, tc.col), tc.entry);
  }
}

TEST(ListViewMouse, LeftButtonHeldOnAnArrowScrollsEveryTick) {
  using kit::MouseAction;
  using kit::MouseButton;
  // Page from 10 with the bar on 12; the arrow cells are at (1,79) and (5,79).
  ListView view = viewAt(30, 5, 1, {10, 12});
  view.geometry = {1, 1, 78};
  view.geometry.upArrowRow = 1;
  view.geometry.upArrowCol = 79;
  view.geometry.downArrowRow = 5;
  view.geometry.downArrowCol = 79;

  // A left press on the up arrow scrolls back one row at once and starts repeating. Each
  // handleTimeout then scrolls one more row: page 9 becomes 6 after three ticks, and the bar keeps
  // its screen row (11 to 8).
  kit::ListResult r = view.handleMouse(pointer(1, 79, MouseAction::Press, MouseButton::Left));
  EXPECT_EQ(r.action, ListAction::Moved);
  EXPECT_EQ(r.change, scrolled(12, -1));
  EXPECT_EQ(view.first(), 9);
  EXPECT_EQ(view.current(), 11) << "the bar keeps its screen row";
  EXPECT_TRUE(view.repeating());
  for (int tick = 0; tick < 3; ++tick) view.handleTimeout();
  EXPECT_EQ(view.first(), 6);
  EXPECT_EQ(view.current(), 8);

  kit::MouseInput release = pointer(1, 79, MouseAction::Release, MouseButton::Left);
  // Releasing the button stops the repeat, so a later tick does nothing.
  view.handleMouse(release);
  EXPECT_FALSE(view.repeating());
  EXPECT_EQ(view.handleTimeout().action, ListAction::None);
  EXPECT_EQ(view.first(), 6);

  // Dragging onto the down arrow with the button held scrolls on; at the end nothing.
  kit::MouseInput drag = pointer(5, 79, MouseAction::Move);
  // A Move with Left held onto the down arrow acts like holding the button there: it scrolls
  // forward from the old bar entry 8.
  drag.held = MouseButton::Left;
  r = view.handleMouse(drag);
  EXPECT_EQ(r.change, scrolled(8, 1));
  EXPECT_EQ(view.first(), 7);
  // show(25, 27) puts the last page up, so a further tick has nothing left to scroll and the bar
  // stays on 27.
  view.show(25, 27);
  EXPECT_EQ(view.handleTimeout().action, ListAction::None);
  EXPECT_EQ(view.current(), 27);
}

// Drawing through the kit's windows: after every event, drawing only the change gives
// the same window as drawing the whole page.
class ListViewDrawing : public ::testing::Test {
 protected:
  // clearScreen(0x07) gives every cell attribute 0x07, so inside() can treat attribute 0x70 as the
  // bar.
  void SetUp() override {
    kit::videoInit(term);
    kit::clearScreen(0x07);
  }
  void TearDown() override { kit::videoShutdown(); }

  static std::string label(int index) { return "e" + std::to_string(index); }

  // The inside of the active window as text, with the bar shown as '*'.
  static std::string inside() {
    // Reads the active window's inside, one row down and one column right of its corner (past the
    // border), with bar cells shown as '*' so the bar's position is compared as text.
    std::string text;
    for (int r = 0; r < kit::windowRows(); ++r) {
      for (int c = 0; c < kit::windowCols(); ++c) {
        const kit::Cell cell = kit::cellAt(kit::windowTop() + 1 + r, kit::windowLeft() + 1 + c);
        text.push_back(cell.attr == 0x70 ? '*' : static_cast<char>(cell.ch));
      }
      text.push_back('\n');
    }
    return text;
  }

  kit::ScriptedTerminal term;
};

// For each key, the change alone is drawn and captured, then the whole page is drawn over it. Any
// cell the change left stale makes the two captures differ. The walk covers stepping, scrolling,
// paging and five Space toggles. The cases cover one column, three columns (23 entries, a short
// last row) and a list shorter than the window.
TEST_F(ListViewDrawing, DrawingTheChangeMatchesDrawingThePage) {
  struct Case { int count, columns; std::vector<kit::KeyCode> keys; };
  const std::vector<kit::KeyCode> walk = {
      keys::Down, keys::Down, keys::Down, keys::Down, keys::Down, keys::Down, keys::Right,
      keys::Up,   keys::Up,   keys::Up,   keys::Up,   keys::Up,   keys::Left, keys::PgDn,
      keys::PgDn, keys::Up,   keys::End,  keys::PgUp, keys::Home, keys::Space, keys::Space,
      keys::Space, keys::Space, keys::Space};
  const Case cases[] = {{30, 1, walk}, {23, 3, walk}, {4, 1, walk}};
  for (const Case& tc : cases) {
    SCOPED_TRACE(testing::Message() << tc.count << " entries, " << tc.columns << " columns");
    // A single border puts this window's inside at screen row 3, column 11, which is where the
    // geometry below starts.
    kit::openWindow(2, 10, 8, 40, kit::BorderSingle, 0x07, 0x07);
    ListView view(tc.count, kit::windowRows(), tc.columns);
    const kit::GridLayout layout = kit::gridLayout(kit::windowCols(), 4);
    // One column gets no gap; several columns use gridLayout's gap for 4-wide labels, with margin
    // 0.
    view.geometry = {3, 11, 4, tc.columns == 1 ? 0 : layout.gap, 0};
    view.options.marking = true;
    std::vector<bool> marked(tc.count, false);
    // Slots past the last entry are drawn blank so a short last row is cleared. A marked entry
    // shows '+' over its first character, and text is padded to the 4-column width.
    const kit::DrawEntry draw = [&](int index, int row, int col, bool isCurrent) {
      std::string text = index < tc.count ? label(index) : "";
      if (index < tc.count && marked[index]) text[0] = '+';
      text.resize(4, ' ');
      kit::writeAt(row, col, isCurrent ? 0x70 : 0x07, text);
    };
    kit::drawListPage(view, draw);
    for (kit::KeyCode key : tc.keys) {
      const kit::ListResult r = view.handleKey(key);
      // The test keeps the marks itself: a Toggle result names the entry, and the draw callback
      // reads marked.
      if (r.action == ListAction::Toggle) marked[r.entry] = !marked[r.entry];
      kit::drawListChange(view, r.change, draw);
      const std::string drawnByChange = inside();
      kit::drawListPage(view, draw);
      // ASSERT stops this case at the first mismatch, naming the key in hex.
      ASSERT_EQ(drawnByChange, inside()) << "after key " << std::hex << key;
    }
    // Closing the window lets the next case open a fresh one on the cleared screen.
    kit::closeWindow();
  }
}

}  // namespace
