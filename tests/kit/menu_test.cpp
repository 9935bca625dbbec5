// Bar and pull-down menus on the scripted terminal.
#include "kit/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/keys.h"
#include "kit/terminal.h"
#include "kit/video.h"
#include "kit/window.h"

namespace {

using kit::Cell;
using kit::Menu;
using kit::MenuItem;
namespace keys = kit::keys;

// Each role gets its own attribute, so a cell's role can be read back from its colour.
constexpr std::uint8_t TextA = 0x1B, QuickA = 0x1E, DisabledA = 0x17, BarA = 0x3E, HelpA = 0x71;
// SetUp makes F1 a hot key, so pushing Snap among a menu's keys records the screen at that point
// without the menu seeing the key.
constexpr kit::KeyCode Snap = keys::F1;  // hot key that records the screen

// The whole screen as it was at one moment.
struct Shot {
  std::vector<Cell> cells;
  // Cells are stored row by row, screenCols to a row, in the order takeShot pushes them.
  Cell at(int row, int col) const { return cells[row * kit::screenCols + col]; }
  std::string text(int row, int col, int n) const {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(at(row, col + i).ch));
    return s;
  }
};

Shot takeShot() {
  Shot shot;
  for (int r = 0; r < kit::screenRows(); ++r)
    for (int c = 0; c < kit::screenCols; ++c) shot.cells.push_back(kit::cellAt(r, c));
  return shot;
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::videoInit(term);
    kit::clearScreen(0x07);
    // The handler captures this, so each shot goes into the fixture's shots for the running test.
    kit::setHotKey(Snap, [this] { shots.push_back(takeShot()); });
  }
  void TearDown() override {
    // Menu state is reset before video shuts down, so no test leaves a running menu behind for the
    // next.
    kit::resetMenus();
    kit::videoShutdown();
  }
  void push(const std::vector<kit::KeyCode>& keys) {
    for (kit::KeyCode k : keys) term.pushKey(k);
  }

  kit::ScriptedTerminal term;
  std::vector<Shot> shots;
};

// Position within the menu, text, quick key, and the tag that runMenu returns when the item is
// chosen.
MenuItem item(int row, int col, std::string text, char quick, int tag) {
  MenuItem it;
  it.row = row;
  it.col = col;
  it.text = std::move(text);
  it.quickKey = quick;
  it.tag = tag;
  return it;
}

// A pull-down like the program's: border style 3, bar across the inside, texts one in.
Menu pulldown(std::vector<MenuItem> items) {
  Menu m;
  m.top = 1;
  m.left = 40;
  // With one border row, item i sits on screen row 2 + i. The inside starts at column 41, so the
  // 26-wide bar covers columns 41-66 and text, one column in, starts at 42.
  m.bottom = 2 + static_cast<int>(items.size());
  m.right = 67;
  m.borderStyle = 3;
  m.borderAttr = 0x1A;
  m.insideAttr = TextA;
  m.kind = kit::MenuKind::Pulldown;
  m.items = std::move(items);
  // An empty list has no tag to start on, so 0 is used.
  m.initialTag = m.items.empty() ? 0 : m.items.front().tag;
  m.barWidth = 26;
  m.textOffset = 1;
  m.textAttr = TextA;
  m.quickAttr = QuickA;
  m.disabledAttr = DisabledA;
  m.barAttr = BarA;
  return m;
}

// A main-bar-like menu: borderless rows 0-1, help on row 1, bar as wide as the text.
Menu mainBar() {
  Menu m;
  m.top = 0;
  m.left = 0;
  m.bottom = 1;
  m.right = 79;
  m.borderStyle = kit::BorderNone;
  m.insideAttr = TextA;
  m.kind = kit::MenuKind::Bar;
  const char* texts[] = {"Input Packet", "Search Options", "Output Method",
                         "Toggles",      "QwkSets",        "Go!"};
  const int cols[] = {2, 18, 35, 52, 63, 75};
  const char quick[] = {'I', 'S', 'O', 'T', 'Q', 'G'};
  for (int i = 0; i < 6; ++i) {
    MenuItem it = item(0, cols[i], texts[i], quick[i], i + 1);
    it.opensPulldown = i < 5;
    it.help = std::string("  Help for ") + texts[i];
    m.items.push_back(it);
  }
  m.initialTag = 1;
  m.textAttr = TextA;
  m.quickAttr = QuickA;
  m.disabledAttr = DisabledA;
  m.barAttr = BarA;
  m.staysOpen = true;
  m.helpRow = 1;
  m.helpCol = 0;
  m.helpAttr = HelpA;
  return m;
}

// Esc right after the snapshot makes runMenu return -1. The bar item is wholly BarA, quick key
// included. The first occurrence of the quick key, in either case, gets QuickA. A disabled item is
// wholly DisabledA.
TEST_F(MenuTest, DrawsItemsQuickKeysDisabledItemsAndBar) {
  Menu m = pulldown({item(0, 0, "Messages/Replies     QWK", 'M', 190),
                     item(1, 0, "Create Conference", 'r', 191),
                     item(2, 0, "ASCII (Append)", 'c', 192),
                     item(3, 0, "DOS Shell         <Alt-Z>", 'D', 193)});
  m.items[3].disabled = true;
  m.title = "Toggles";
  push({Snap, keys::Esc});
  EXPECT_EQ(kit::runMenu(m), -1);
  ASSERT_EQ(shots.size(), 1u);
  const Shot& s = shots[0];

  struct Expect { int row, col; char ch; std::uint8_t attr; const char* what; };
  const Expect cases[] = {
      {2, 41, ' ', BarA, "bar starts at the item's column"},
      {2, 42, 'M', BarA, "highlighted quick key is not coloured apart"},
      {2, 66, ' ', BarA, "bar reaches across the inside"},
      {3, 41, ' ', TextA, "blank before the text in the inside colour"},
      {3, 42, 'C', TextA, "text one column into the bar"},
      {3, 43, 'r', QuickA, "first occurrence of the quick key, other case"},
      {3, 54, 'r', TextA, "later occurrences are plain"},
      {4, 42, 'A', TextA, "text before the quick key"},
      {4, 44, 'C', QuickA, "quick key found in upper case for a lower-case key"},
      {5, 42, 'D', DisabledA, "disabled item's quick key is not highlighted"},
      {5, 51, ' ', DisabledA, "disabled item wholly in its colour"},
  };
  for (const Expect& e : cases) {
    SCOPED_TRACE(e.what);
    EXPECT_EQ(s.at(e.row, e.col).ch, static_cast<std::uint8_t>(e.ch));
    EXPECT_EQ(s.at(e.row, e.col).attr, e.attr);
  }
  EXPECT_NE(s.text(1, 40, 28).find("Toggles"), std::string::npos) << "title on the top border";
  // The cell is back to the cleared screen, so the menu's window was closed before runMenu
  // returned.
  EXPECT_EQ(kit::cellAt(2, 42).ch, ' ') << "window closed on return";
  EXPECT_EQ(kit::windowCount(), 0);
}

TEST_F(MenuTest, PulldownMovesChoosesAndSkipsDisabledItems) {
  struct Case {
    const char* name;
    int initialTag;
    std::vector<kit::KeyCode> keys;
    int result;
  };
  const kit::KeyCode a = kit::keyForChar('a'), c = kit::keyForChar('c'), D = kit::keyForChar('D');
  const kit::KeyCode z = kit::keyForChar('z');
  // Items 1-5; item 2 is disabled and item 5 no longer contains its quick key. Up from 1 wraps to
  // 5, and Down from 1 skips 2 to reach 3. 'c' matches both C items, and the disabled one is
  // skipped. A quick key chooses at once, with no Enter. The chosen item's handler runs once; Esc
  // runs none.
  const Case cases[] = {
      {"Enter on the start item", 1, {keys::Enter}, 1},
      {"start on another tag", 3, {keys::Enter}, 3},
      {"start on a disabled tag falls to the first enabled", 2, {keys::Enter}, 1},
      {"Down skips the disabled item", 1, {keys::Down, keys::Enter}, 3},
      {"Up wraps to the last", 1, {keys::Up, keys::Enter}, 5},
      {"Down wraps to the first", 1, {keys::Down, keys::Down, keys::Down, keys::Down, keys::Enter}, 1},
      {"End then Home", 3, {keys::End, keys::Home, keys::Enter}, 1},
      {"End", 1, {keys::End, keys::Enter}, 5},
      {"Left and Right do nothing in a pull-down", 1, {keys::Right, keys::Left, keys::Enter}, 1},
      {"quick key lower case, the disabled item with the same key skipped", 1, {c}, 3},
      {"quick key upper case", 1, {D}, 4},
      {"quick key absent from the text is ignored", 1, {z, keys::Enter}, 1},
      {"unknown key ignored", 1, {a, keys::Enter}, 1},
      {"Esc", 1, {keys::Down, keys::Esc}, -1},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    std::vector<int> ran;
    Menu m = pulldown({item(0, 0, "First", 'F', 1), item(1, 0, "Blocked Choice", 'C', 2),
                       item(2, 0, "Choose", 'C', 3), item(3, 0, "Do it", 'D', 4),
                       item(4, 0, "Extra", 'Z', 5)});
    m.items[1].disabled = true;
    m.items[4].text = "Last";  // its quick key Z no longer occurs in the text
    // Each handler captures its own tag by value, so ran shows exactly which items ran.
    for (MenuItem& it : m.items) it.handler = [&ran, tag = it.tag] { ran.push_back(tag); };
    m.initialTag = tc.initialTag;
    push(tc.keys);
    EXPECT_EQ(kit::runMenu(m), tc.result);
    // Nothing pending means the menu read exactly the keys pushed.
    EXPECT_EQ(term.pending(), 0u);
    const std::vector<int> expectRan =
        tc.result < 0 ? std::vector<int>{} : std::vector<int>{tc.result};
    EXPECT_EQ(ran, expectRan);
    EXPECT_EQ(kit::windowCount(), 0);
  }
}

TEST_F(MenuTest, BarMovesWithLeftRightAndDownOpensPulldowns) {
  struct Case {
    const char* name;
    std::vector<kit::KeyCode> keys;
    std::vector<int> ran;
  };
  const kit::KeyCode g = kit::keyForChar('g'), i = kit::keyForChar('i');
  // The bar stays open, so every case ends with Esc. Left from item 1 wraps to 6. Down on an item
  // with a pull-down runs its handler. After End, Down on the last item does nothing. Quick keys g
  // then i run 6, then 1.
  const Case cases[] = {
      {"Enter on the first item", {keys::Enter, keys::Esc}, {1}},
      {"Left wraps to the last", {keys::Left, keys::Enter, keys::Esc}, {6}},
      {"Right then Down opens", {keys::Right, keys::Down, keys::Esc}, {2}},
      {"Down on an item without pull-down does nothing", {keys::End, keys::Down, keys::Esc}, {}},
      {"Up does nothing on a bar", {keys::Up, keys::Enter, keys::Esc}, {1}},
      {"quick keys run one after the other", {g, i, keys::Esc}, {6, 1}},
      {"Right wraps from the last", {keys::End, keys::Right, keys::Enter, keys::Esc}, {1}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    std::vector<int> ran;
    Menu m = mainBar();
    for (MenuItem& it : m.items) it.handler = [&ran, tag = it.tag] { ran.push_back(tag); };
    push(tc.keys);
    EXPECT_EQ(kit::runMenu(m), -1);
    EXPECT_EQ(ran, tc.ran);
    EXPECT_EQ(term.pending(), 0u);
  }
}

TEST_F(MenuTest, HelpLineAndBeforeOperationsFollowTheBar) {
  Menu m = mainBar();
  std::vector<int> before;
  // Like the settings panel: the before operation brings another window to the front.
  const kit::WindowHandle panel = kit::openWindow(4, 15, 14, 70, 3, 0x1A, 0x1B);
  for (int tag : {1, 2})
    m.items[tag - 1].before = [&before, tag, panel] {
      kit::activateWindow(panel);
      before.push_back(tag);
    };
  m.items[0].help = "  A long help line for the first item";
  m.items[1].help = "  Short";
  // Each item's before operation runs when the bar lands on it, the first item included, before
  // the snapshot that follows. Item 3 has none.
  push({Snap, keys::Right, Snap, keys::Right, Snap, keys::Esc});
  EXPECT_EQ(kit::runMenu(m), -1);
  ASSERT_EQ(shots.size(), 3u);

  EXPECT_EQ(before, (std::vector<int>{1, 2})) << "item 3 has no before operation";
  // Help text goes from helpCol on helpRow in HelpA, and the row is cleared out to column 79. A
  // shorter text therefore leaves nothing of a longer one, even though the panel was brought
  // forward.
  EXPECT_EQ(shots[0].text(1, 0, 38), "  A long help line for the first item ");
  EXPECT_EQ(shots[0].at(1, 2).attr, HelpA);
  EXPECT_EQ(shots[0].at(1, 79).attr, HelpA);
  EXPECT_EQ(shots[1].text(1, 0, 38), std::string("  Short") + std::string(31, ' '))
      << "the rest of the row is cleared";
  EXPECT_EQ(shots[1].at(1, 30).attr, HelpA);
  EXPECT_EQ(shots[2].text(1, 0, 22), "  Help for Output Meth");

  // The bar is as wide as the text and moved off the first item.
  EXPECT_EQ(shots[1].at(0, 18).attr, BarA);
  EXPECT_EQ(shots[1].at(0, 31).attr, BarA);
  EXPECT_EQ(shots[1].at(0, 32).attr, TextA);
  EXPECT_EQ(shots[1].at(0, 2).attr, QuickA) << "old item drawn plain again with its quick key";
}

TEST_F(MenuTest, HelpRowOutsideTheMenuGetsItsOwnRow) {
  Menu m = pulldown({item(0, 0, "One", 'O', 1), item(1, 0, "Two", 'T', 2)});
  m.items[0].help = "first help";
  m.items[1].help = "second";
  // The help row lies outside the pull-down's window. After the menu closes, row 24 shows the
  // cleared screen again.
  m.helpRow = 24;
  m.helpCol = 3;
  m.helpAttr = HelpA;
  push({Snap, keys::Down, Snap, keys::Esc});
  EXPECT_EQ(kit::runMenu(m), -1);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].text(24, 3, 10), "first help");
  EXPECT_EQ(shots[1].text(24, 3, 10), "second    ");
  EXPECT_EQ(shots[1].at(24, 79).attr, HelpA);
  EXPECT_EQ(shots[1].at(3, 41).attr, BarA);
  EXPECT_EQ(kit::windowCount(), 0);
  EXPECT_EQ(kit::cellAt(24, 3).ch, ' ');
}

TEST_F(MenuTest, StaysOpenOrClosesAfterTheHandler) {
  struct Case {
    bool staysOpen;
    int result;
    int handlerRuns;
    std::size_t keysLeft;
  };
  const Case cases[] = {{true, -1, 2, 0}, {false, 7, 1, 2}};
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.staysOpen ? "stays open" : "closes");
    int runs = 0;
    Menu m = pulldown({item(0, 0, "Run", 'R', 7)});
    m.items[0].handler = [&runs] { ++runs; };
    m.staysOpen = tc.staysOpen;
    push({keys::Enter, keys::Enter, keys::Esc});
    EXPECT_EQ(kit::runMenu(m), tc.result);
    EXPECT_EQ(runs, tc.handlerRuns);
    // Staying open, Enter runs the handler twice and Esc returns -1. Closing, the first Enter
    // returns tag 7 and two keys are left; the loop below drains them so the next case starts
    // empty.
    EXPECT_EQ(term.pending(), tc.keysLeft);
    while (term.pending() > 0) (void)kit::getKey();
  }
}

TEST_F(MenuTest, HandlerRewritesItsItemAndRedrawsIt) {
  Menu m = pulldown({item(0, 0, "Swap on Shell        OFF", 'S', 192),
                     item(1, 0, "Other", 'O', 193)});
  m.staysOpen = true;
  kit::WindowHandle handlerWindow = 0;
  // The quick key chooses 192 and runs this handler while the bar is on it. The handler opens a
  // window of its own elsewhere, rewrites the item, and redraws it.
  m.items[0].handler = [&] {
    // An entry window of the handler's own, not over the item.
    handlerWindow = kit::openWindow(10, 0, 12, 30, 0, 0x07, 0x07);
    MenuItem* it = kit::findMenuItem(m, 192);
    ASSERT_NE(it, nullptr);
    // Replaces the last three characters with three, so the text keeps its length.
    it->text.replace(it->text.size() - 3, 3, " ON");
    kit::redrawMenuItem(m, 192);
    shots.push_back(takeShot());
    // redrawMenuItem draws the item without changing which window is active.
    EXPECT_EQ(kit::activeWindow(), handlerWindow) << "the handler's window stays active";
    kit::closeWindow(handlerWindow);
  };
  push({kit::keyForChar('s'), keys::Down, Snap, keys::Esc});
  EXPECT_EQ(kit::runMenu(m), -1);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].text(2, 42, 24), "Swap on Shell         ON");
  EXPECT_EQ(shots[0].at(2, 42).attr, BarA);
  EXPECT_EQ(shots[0].at(10, 0).ch, 0xDA) << "handler's window still shown";
  EXPECT_EQ(shots[1].text(2, 42, 24), "Swap on Shell         ON");
  // After Down moves the bar away, item 192 is drawn plain with its quick key highlighted and
  // keeps the new text.
  EXPECT_EQ(shots[1].at(2, 42).attr, QuickA);
  // An unknown tag gives nullptr.
  EXPECT_EQ(kit::findMenuItem(m, 999), nullptr);
}

TEST_F(MenuTest, ShorterTextLeavesNoTailAndIdleMenuIsLeftAlone) {
  Menu m = mainBar();
  // "Out" replaces the 13-character "Output Method". The redraw blanks the other ten columns in
  // TextA and shrinks the bar to the new width, so column 36 is BarA and 38 is TextA.
  m.items[2].handler = [this, &m] {
    kit::findMenuItem(m, 3)->text = "Out";
    kit::redrawMenuItem(m, 3);
    shots.push_back(takeShot());
  };
  push({kit::keyForChar('o'), keys::Esc});
  EXPECT_EQ(kit::runMenu(m), -1);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].text(0, 35, 13), "Out          ");
  EXPECT_EQ(shots[0].at(0, 38).attr, TextA) << "old bar columns back in the inside colour";
  EXPECT_EQ(shots[0].at(0, 36).attr, BarA);

  // Not running: redrawing draws nothing.
  kit::fillRect(0, 0, 1, 79, 'x', 0x07);
  // runMenu has returned, so the redraw leaves the 'x' fill in place.
  kit::redrawMenuItem(m, 3);
  EXPECT_EQ(kit::cellAt(0, 35).ch, 'x');
}

TEST_F(MenuTest, NestedPulldownChangesTheBar) {
  Menu bar = mainBar();
  int pulldownResult = 0;
  // Item 2's handler runs its own pull-down. Choosing 'f' (tag 12) disables bar item 3 and redraws
  // it. The pull-down then closes, and Right from item 2 skips 3 and lands on item 4, whose
  // handler Enter runs.
  bar.items[1].handler = [&] {
    Menu p = pulldown({item(0, 0, "Single Search", 'S', 10), item(1, 0, "Filter Nitwits", 'F', 12)});
    p.top = 1;
    p.left = 18;
    p.right = 36;
    p.barWidth = 17;
    p.items[1].handler = [&bar] {
      kit::findMenuItem(bar, 3)->disabled = true;
      kit::redrawMenuItem(bar, 3);
    };
    pulldownResult = kit::runMenu(p);
    shots.push_back(takeShot());
  };
  std::vector<int> ran;
  bar.items[3].handler = [&ran] { ran.push_back(4); };
  push({keys::Right, keys::Down, kit::keyForChar('f'), keys::Right, keys::Enter, keys::Esc});
  EXPECT_EQ(kit::runMenu(bar), -1);
  EXPECT_EQ(pulldownResult, 12);
  EXPECT_EQ(ran, std::vector<int>{4}) << "Right skipped the item disabled by the pull-down";
  ASSERT_EQ(shots.size(), 1u);
  // The snapshot is taken after the pull-down returned, so its window is already gone.
  EXPECT_EQ(shots[0].at(2, 19).attr, 0x07) << "pull-down closed after its item";
  EXPECT_EQ(shots[0].at(0, 35).attr, DisabledA);
  EXPECT_EQ(kit::windowCount(), 0);
}

TEST_F(MenuTest, WindowThatCannotOpenReadsNoKeys) {
  Menu m = pulldown({item(0, 0, "One", 'O', 1)});
  // The window cannot open, so runMenu returns -1 without reading. Nothing was pushed, so any read
  // would have thrown ScriptExhausted.
  m.bottom = 40;  // below a 25-row screen
  EXPECT_EQ(kit::runMenu(m), -1);
  EXPECT_EQ(kit::windowCount(), 0);
}

TEST(MenuMouse, PointerChoosesMovesAndRightButtonLeaves) {
  struct Case {
    const char* name;
    std::vector<kit::MouseEvent> events;
    int result;
  };
  // Items on screen rows 2, 3, 4 (inside from column 41); row 3 is disabled.
  const Case cases[] = {
      {"left press on an item chooses it", {{4, 50, 1, true}}, 3},
      {"press on a disabled item does nothing", {{3, 50, 1, true}, {2, 45, 1, true}}, 1},
      {"press outside the items does nothing", {{20, 5, 1, true}, {4, 42, 1, true}}, 3},
      {"right press leaves", {{2, 45, 2, true}}, -1},
  };
  // Each case gets its own terminal with a mouse. A press on disabled row 3 is ignored, and the
  // next press on row 2 chooses item 1. A press outside the items is ignored too. A button-2 press
  // leaves with -1. Nothing pending means every event was used.
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    kit::ScriptedTerminal term(25, true);
    kit::videoInit(term);
    kit::setMouseSupport(true);
    Menu m = pulldown({item(0, 0, "One", 'O', 1), item(1, 0, "Two", 'T', 2),
                       item(2, 0, "Three", 'H', 3)});
    m.items[1].disabled = true;
    for (const kit::MouseEvent& e : tc.events) term.pushMouse(e);
    EXPECT_EQ(kit::runMenu(m), tc.result);
    EXPECT_EQ(term.pending(), 0u);
    kit::videoShutdown();
  }
}

TEST(MenuMouse, MovingThePointerBringsTheBarAndEnterChoosesIt) {
  kit::ScriptedTerminal term(25, true);
  kit::videoInit(term);
  kit::setMouseSupport(true);
  Menu m = pulldown({item(0, 0, "One", 'O', 1), item(1, 0, "Two", 'T', 2)});
  // Movement onto row 3 brings the bar to item 2, and Enter then chooses it.
  term.pushMouse({3, 50, 0, false});
  term.pushKey(keys::Enter);
  EXPECT_EQ(kit::runMenu(m), 2);
  kit::videoShutdown();
}

}  // namespace
