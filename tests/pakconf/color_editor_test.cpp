/*
 * Checks the color configuration screens: that the color groups name every slot except Shadow
 * exactly once, how the attribute picker reacts to keys, mouse events and the screen it draws on,
 * and how the group editor shows its menus and sample windows and stores picks. An attribute is
 * one byte with the background in the high nibble and the foreground in the low one, so 0x1B is
 * foreground 11 on background 1. The PakconfTest fixture supplies queued terminal input and onF1
 * hooks that run when F1 is read, so tests look at the screen while windows are still open, and
 * Esc then closes them. Group editor tests reset or compare programSettings.colors around each
 * run.
 */
#include <algorithm>

#include "pakconf/attribute_picker.h"
#include "pakconf/color_groups.h"
#include "pakconf_fixture.h"

using namespace common;
using namespace pakconf;

namespace {

class ColorEditorTest : public PakconfTest {};

TEST_F(ColorEditorTest, GroupsOfferEverySlotButTheShadowOnce) {
  std::vector<int> slots;
  // Gathering the slots from all groups and sorting them lets one comparison catch a slot listed
  // twice as well as one that is missing.
  for (const ColorGroup& group : colorGroups())
    for (const ColorItem& item : group.items) slots.push_back(item.slot);
  std::sort(slots.begin(), slots.end());
  std::vector<int> expected;
  // The expected list is every slot number from 0 to ColorSlotCount - 1 except Shadow, in
  // ascending order.
  for (int slot = 0; slot < ColorSlotCount; ++slot)
    if (slot != Shadow) expected.push_back(slot);
  EXPECT_EQ(slots, expected);
}

// Up and Down step the foreground through 0 to 15, wrapping at both ends, and Left and Right step
// the background through 0 to 7; Enter and CtrlEnter accept, and Esc hands back the start value.
TEST_F(ColorEditorTest, PickerKeys) {
  using namespace kit::keys;
  struct Case {
    std::uint8_t start;
    std::vector<kit::KeyCode> keys;
    std::uint8_t result;
  };
  // Eleven Downs take foreground 0 to 11 and one Right takes background 0 to 1, giving 0x1B.
  std::vector<kit::KeyCode> toLightCyanOnBlue(11, Down);
  toLightCyanOnBlue.insert(toLightCyanOnBlue.end(), {Right, Enter});
  const Case cases[] = {
      {0x1B, {Enter}, 0x1B},
      {0x00, {Up, Enter}, 0x0F},            // foreground 0 is followed by 15
      {0x0F, {Down, CtrlEnter}, 0x00},      // and 15 by 0
      {0x70, {Right, Enter}, 0x00},         // background 7 is followed by 0
      {0x00, {Left, Enter}, 0x70},          // and 0 by 7
      {0x00, toLightCyanOnBlue, 0x1B},
      {0x4F, {Up, Right, Esc}, 0x4F},       // Esc keeps the attribute
      {0x9E, {Esc}, 0x9E},
      {0x9E, {Enter}, 0x1E},                // a blink bit starts on its background 1 and is dropped
      {0xF0, {Left, Enter}, 0x60},
      {0x20, {kit::keyForChar('x'), Tab, PgDn, Enter}, 0x20},  // other keys do nothing
  };
  for (const Case& c : cases) {
    // The start value is printed as an int because a uint8_t would be printed as a character.
    SCOPED_TRACE(testing::Message() << "start " << int(c.start));
    for (kit::KeyCode k : c.keys) terminal.pushKey(k);
    EXPECT_EQ(pickAttribute(c.start), c.result);
    // Every pick, accepted or cancelled, closes its window.
    EXPECT_EQ(kit::windowCount(), 0);
  }
}

// Even with the kit's mouse support on, clicks and pointer moves leave the frame where
// the keys put it: Down from light red on red gives black on red.
TEST_F(ColorEditorTest, PickerIgnoresTheMouse) {
  kit::setMouseSupport(true);
  using kit::MouseButton;
  auto press = [](int row, int col, MouseButton button) {
    // The final true marks a press; the pointer move below passes false and no buttons.
    return kit::MouseEvent{row, col, kit::MouseButtons(button), true};
  };
  // Foreground f is on screen row 2 + f; background b covers columns 3 + 3b to 5 + 3b.
  const kit::MouseEvent events[] = {
      press(16, 7, MouseButton::Left),   // on the 'x' of yellow on blue
      press(2, 26, MouseButton::Left),   // black on light grey
      kit::MouseEvent{5, 10, {}, false},  // a pointer move over green on grey
      press(8, 8, MouseButton::Right),
  };
  // After each event, Down then Enter turns 0x4F (foreground 15 on background 4) into 0x40, since
  // Down from 15 wraps to 0; a click that moved the frame would give another result.
  for (const kit::MouseEvent& m : events) {
    SCOPED_TRACE(testing::Message() << "row " << m.row << " col " << m.col);
    terminal.pushMouse(m);
    terminal.pushKeys({kit::keys::Down, kit::keys::Enter});
    EXPECT_EQ(pickAttribute(0x4F), 0x40);
    // No input is left queued, so the mouse event was read and passed over rather than left
    // waiting.
    EXPECT_EQ(terminal.pending(), 0u);
  }
}

TEST_F(ColorEditorTest, PickerGridAndFrameOnTheScreen) {
  // A known attribute and cursor position are set first so that the checks after the picker can
  // show both were put back.
  kit::clearScreen(0x07);
  kit::setCursor(20, 40);
  std::vector<kit::Cell> seen;
  // Each position is paired by order with an entry of the expected list below.
  std::vector<std::pair<int, int>> cells = {
      {1, 1},  {1, 28}, {18, 1}, {18, 28}, {2, 1}, {2, 2},  // empty rows and margins
      {2, 4},  {17, 25}, {9, 16},                          // 'x' of 0 on 0, 15 on 7, 7 on 4
      {12, 5}, {12, 6}, {12, 8}, {12, 9},                  // frame above 11 on 1
      {13, 5}, {13, 7}, {13, 9}, {14, 5}, {14, 9},         // beside and below it
  };
  onF1([&] {
    for (auto [row, col] : cells) seen.push_back(kit::cellAt(row, col));
  });
  terminal.pushKeys({kit::keys::F1, kit::keys::Esc});
  pickAttribute(0x1B);
  // A grid cell shows 'x' in its own attribute, so 0 on 0 gives 0x00, 15 on 7 gives 0x7F and 7 on
  // 4 gives 0x47. The frame around 11 on 1 lies on rows 12 to 14 and columns 5 to 9, and each
  // frame cell takes foreground 15 on the background of the column it covers: 0x0F in column 5
  // (background 0), 0x1F over 6 to 8 (background 1) and 0x2F in column 9 (background 2).
  const std::vector<kit::Cell> expected = {
      {' ', 0x20}, {' ', 0x20}, {' ', 0x20}, {' ', 0x20}, {' ', 0x20}, {' ', 0x20},
      {'x', 0x00}, {'x', 0x7F}, {'x', 0x47},
      {0xDA, 0x0F}, {0xC4, 0x1F}, {0xC4, 0x1F}, {0xBF, 0x2F},
      {0xB3, 0x0F}, {'x', 0x1B}, {0xB3, 0x2F}, {0xC0, 0x0F}, {0xD9, 0x2F},
  };
  EXPECT_EQ(seen, expected);
  // The screen under the grid and the cursor are back.
  EXPECT_EQ(kit::cellAt(5, 5), (kit::Cell{' ', 0x07}));
  EXPECT_EQ(kit::cursorRow(), 20);
  EXPECT_EQ(kit::cursorCol(), 40);
}

TEST_F(ColorEditorTest, FrameOnTheTopRowLiesOnTheGreen) {
  std::vector<kit::Cell> seen;
  onF1([&] { seen = {kit::cellAt(1, 2), kit::cellAt(1, 3), kit::cellAt(2, 2), kit::cellAt(3, 6)}; });
  terminal.pushKeys({kit::keys::F1, kit::keys::Esc});
  // Foreground 0 sits on row 2, so the frame reaches up into the empty row 1, whose background is
  // 2, and its cells there read 0x2F; the corner at row 3, column 6 lies on background 1 and reads
  // 0x1F.
  pickAttribute(0x00);
  EXPECT_EQ(seen, (std::vector<kit::Cell>{{0xDA, 0x2F}, {0xC4, 0x2F}, {0xB3, 0x2F}, {0xD9, 0x1F}}));
}

// The group editor, driven from its group menu by quick keys.
class GroupEditorTest : public ColorEditorTest {};

TEST_F(GroupEditorTest, BackdropAndGroupMenu) {
  std::vector<std::string> groups;
  kit::Cell backdrop;
  int windows = 0;
  onF1([&] {
    // Rows 2 to 15 give 14 menu lines of 23 characters starting at column 53.
    for (int row = 2; row <= 15; ++row) groups.push_back(textAt(row, 53, 23));
    backdrop = kit::cellAt(20, 10);
    windows = kit::windowCount();
  });
  kit::clearScreen(0x17);
  terminal.pushKeys({kit::keys::F1, kit::keys::Esc});
  editColorGroups();
  EXPECT_EQ(groups.front(), " 1> Main Menu/Screen");
  EXPECT_EQ(groups[8], " 9> String Input Window");
  EXPECT_EQ(groups.back(), " D> Error Messages");
  EXPECT_EQ(backdrop, (kit::Cell{' ', 0x00}));
  // Only the backdrop and the group menu are open while the menu waits for a key.
  EXPECT_EQ(windows, 2);
  EXPECT_EQ(kit::windowCount(), 0);
  // The 0x17 screen is restored once the editor has closed.
  EXPECT_EQ(kit::cellAt(20, 10), (kit::Cell{' ', 0x17}));
}

TEST_F(GroupEditorTest, SampleWindows) {
  struct Check {
    int row, col;
    kit::Cell cell;
  };
  struct Case {
    char group;
    std::vector<Check> checks;
    std::string itemRow;  // the item menu's first item
    int itemTop;
    // -1 means the case does not check a title; the test compares against it with >= 0.
    int titleSlot = -1;   // "Title" centred on the top border in this slot
  };
  // The short name keeps the expected cells readable.
  auto c = [](ColorSlot slot) { return colorOf(slot); };
  const Case cases[] = {
      {'1',
       {{3, 31, {0xD5, 0x70}}, {4, 32, {' ', 0x00}}, {4, 34, {' ', c(MainMenuText)}},
        {4, 36, {'M', c(MainSelectChar)}}, {4, 37, {'e', c(MainMenuText)}}, {4, 47, {'B', c(MainSelectBar)}},
        {4, 52, {'N', c(MainNonselectable)}}, {4, 66, {' ', c(MainMenuText)}},
        {5, 36, {'E', c(MainHelpText)}}, {6, 34, {0xB0, c(MainFill)}}, {7, 66, {0xB0, c(MainFill)}},
        {8, 36, {'L', c(MainLastLine)}}, {8, 67, {' ', 0x00}}},
       " Fill Color", 15},
      {'4',
       {{2, 31, {0xDA, c(PulldownBorder)}}, {3, 33, {'S', c(PulldownSelectChar)}},
        {3, 34, {'a', c(PulldownMenuText)}}, {4, 33, {'N', c(PulldownNonselectable)}},
        {5, 32, {' ', c(PulldownSelectBar)}}, {5, 37, {'B', c(PulldownSelectBar)}},
        {5, 46, {' ', c(PulldownSelectBar)}}},
       " Border", 15},
      {'0',
       {{2, 31, {0xD5, c(SelectionBorder)}},
        {3, 33, {'S', c(SelectionText)}}, {4, 37, {'B', c(SelectionBar)}}, {5, 40, {' ', c(SelectionText)}}},
       " Border", 17, SelectionTitle},
      {'2',
       {{2, 31, {0xD5, c(StatusBorder)}}, {2, 36, {0xCD, c(StatusBorder)}},
        {3, 33, {'S', c(StatusText)}}, {4, 37, {' ', c(StatusText)}}},
       " Border", 17},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.group);
    std::vector<kit::Cell> seen;
    std::string itemRow, topBorder;
    kit::Cell titleCell;
    onF1([&] {
      for (const Check& check : k.checks) seen.push_back(kit::cellAt(check.row, check.col));
      // The item menu's first item is on the row below its top border.
      itemRow = textAt(k.itemTop + 1, 31, 19);
      topBorder = textAt(2, 31, 16);
      const std::size_t at = topBorder.find("Title");
      // The title cell is found from where "Title" sits in the border text, so the test does not
      // fix its column.
      if (at != std::string::npos) titleCell = kit::cellAt(2, 31 + static_cast<int>(at));
    });
    // The group key opens that group's sample and item menu, F1 inspects them, and the two Escs
    // close the item menu and then the group menu.
    terminal.pushKeys({key(k.group), kit::keys::F1, kit::keys::Esc, kit::keys::Esc});
    editColorGroups();
    std::vector<kit::Cell> expected;
    for (const Check& check : k.checks) expected.push_back(check.cell);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(itemRow, k.itemRow);
    if (k.titleSlot >= 0) {
      EXPECT_EQ(topBorder, "\xD5\xCD\xCD\xCD\xCDTitle\xCD\xCD\xCD\xCD\xCD\xB8");
      EXPECT_EQ(titleCell, (kit::Cell{'T', colorOf(static_cast<ColorSlot>(k.titleSlot))}));
    }
  }
}

TEST_F(GroupEditorTest, PickStoresIntoTheItemsSlotAndRedrawsTheSample) {
  const ColorTable before = programSettings.colors;
  kit::Cell sampleText;
  int windows = 0;
  onF1([&] {
    sampleText = kit::cellAt(3, 33);
    windows = kit::windowCount();
  });
  // "7> Input File Window", "Text": black on light grey becomes white on light grey.
  terminal.pushKeys({key('7'), key('t'), kit::keys::Up, kit::keys::Enter, kit::keys::F1,
                     kit::keys::Esc, kit::keys::Esc});
  editColorGroups();
  EXPECT_EQ(programSettings.colors[InputFileText], 0x7F);
  EXPECT_EQ(programSettings.colors[InputFileSelectBar], before[InputFileSelectBar]);
  EXPECT_EQ(sampleText, (kit::Cell{'S', 0x7F}));
  EXPECT_EQ(windows, 4);  // backdrop, group menu, sample, item menu
  // Putting the one changed slot back and comparing the whole table shows the pick wrote no other
  // slot.
  ColorTable others = programSettings.colors;
  others[InputFileText] = before[InputFileText];
  EXPECT_EQ(others, before);
}

TEST_F(GroupEditorTest, ItemsPickIntoTheirSlots) {
  struct Case {
    std::vector<kit::KeyCode> keys;
    ColorSlot slot;
    std::int16_t value;
  };
  // The first two cases differ only in the last key: Esc cancels and the slot keeps its standard
  // value 0x20, while Enter stores the one Down, foreground 0 to 1, giving 0x21.
  const Case cases[] = {
      {{key('3'), key('i'), kit::keys::Down, kit::keys::Esc}, SettingsTitle, 0x20},
      {{key('3'), key('i'), kit::keys::Down, kit::keys::Enter}, SettingsTitle, 0x21},
      {{key('a'), key('i'), kit::keys::Left, kit::keys::Enter}, ViewingTitle, 0x60},
      {{key('d'), key('b'), kit::keys::Right, kit::keys::Enter}, ErrorBorder, 0x5F},
      {{key('1'), key('s'), kit::keys::Right, kit::keys::Enter}, MainSelectChar, 0x2E},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    // Each case starts from the standard set, so every expected value is one key step away from a
    // standard color.
    setStandardColors();
    for (kit::KeyCode k : c.keys) terminal.pushKey(k);
    // The two Escs close whatever menus the case's keys left open.
    terminal.pushKeys({kit::keys::Esc, kit::keys::Esc});
    editColorGroups();
    EXPECT_EQ(programSettings.colors[c.slot], c.value);
    EXPECT_EQ(kit::windowCount(), 0);
  }
}

}  // namespace
