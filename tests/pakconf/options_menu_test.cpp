/*
 * Tests pakconf's options menu by queuing keys on the fixture's scripted terminal and then calling
 * optionsMenu(), which returns how the menu ended. The F1 hot key copies screen cells and text
 * while the menu waits for a key, so layout checks run after the call returns. The tests check the
 * drawn layout, that each editor hands control back with the bar on its own row, and that leaving
 * without Exit/Save leaves PAKSIFT.CFG as it was, or absent.
 */
#include "pakconf/options_menu.h"

#include "options_fixture.h"
#include "support/packet_builder.h"

using namespace common;
using namespace pakconf;

namespace {

// The row of the options menu's bar (screen rows 2 to 11), or -1.
int barRow() {
  // Looks at column 2 of each menu row and returns the first row drawn in the selection bar's
  // colour; -1 means no row carries it.
  for (int row = 2; row <= 11; ++row)
    if (kit::cellAt(row, 2).attr == colorOf(PulldownSelectBar)) return row;
  return -1;
}

// F1 takes the snapshot at the menu's first wait for a key, and Esc then ends it with Quit, so
// nothing is written and no window stays open.
TEST_F(OptionsMenuTest, MenuInTheTopLeftCorner) {
  std::vector<std::string> items;
  kit::Cell corner, title, quick, bar;
  std::string top;
  onF1([&] {
    top = textAt(1, 1, 20);
    for (int row = 2; row <= 11; ++row) items.push_back(textAt(row, 2, 18));  // texts from the inside's first column
    corner = kit::cellAt(1, 1);
    title = kit::cellAt(1, 2);
    quick = kit::cellAt(3, 3);  // "S" of Screen Size
    bar = kit::cellAt(2, 19);   // the bar reaches across the window
  });
  terminal.pushKeys({kit::keys::F1, kit::keys::Esc});
  EXPECT_EQ(optionsMenu(), OptionsEnd::Quit);
  EXPECT_EQ(items, (std::vector<std::string>{" Colors", " Screen Size", " Directories", " Archiver",
                                             " Unarchiver", " Preset Strings", " Beeps", " Toggles",
                                             " Exit/Save", " Quit/No Save"}));
  EXPECT_EQ(corner, (kit::Cell{0xD5, colorOf(PulldownBorder)}));
  EXPECT_EQ(title, (kit::Cell{'[', colorOf(PulldownBorder)}));
  EXPECT_EQ(quick, (kit::Cell{'S', colorOf(PulldownSelectChar)}));
  EXPECT_EQ(bar.attr, colorOf(PulldownSelectBar));
  EXPECT_EQ(top, "\xD5[Options]\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB8");
  EXPECT_EQ(kit::windowCount(), 0);
  EXPECT_FALSE(cfgExists());
}

// Each item's key opens its editor, Esc leaves it, and F1 then records the bar row back in the
// menu; rows follow item order, from 'c' on row 2 to 't' on row 9.
TEST_F(OptionsMenuTest, MenuStaysWithItsBarAfterEachEditor) {
  struct Case {
    char item;
    std::vector<kit::KeyCode> leave;  // keys that leave the editor without a change
    int row;
  };
  const Case cases[] = {
      {'c', {kit::keys::Esc}, 2},  {'s', {kit::keys::Esc}, 3}, {'d', {kit::keys::Esc}, 4},
      {'a', {kit::keys::Esc}, 5},  {'u', {kit::keys::Esc}, 6}, {'p', {kit::keys::Esc}, 7},
      {'b', {kit::keys::Esc}, 8},  {'t', {kit::keys::Esc}, 9},
  };
  // Comparing encoded settings after all eight cases shows that no editor left a change behind.
  const ProgramSettings before = programSettings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    int row = -1;
    // row is reset to -1 and the hot key is replaced each pass, so a menu with no bar fails the
    // check for that case.
    onF1([&] { row = barRow(); });
    terminal.pushKey(key(c.item));
    for (kit::KeyCode k : c.leave) terminal.pushKey(k);
    terminal.pushKeys({kit::keys::F1, kit::keys::Esc});
    EXPECT_EQ(optionsMenu(), OptionsEnd::Quit);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(kit::windowCount(), 0);
  }
  EXPECT_EQ(encodeSettings(programSettings), encodeSettings(before));
}

TEST_F(OptionsMenuTest, LeavingWithoutSavingLeavesTheFile) {
  // The appended "old" makes the file differ from any fresh encoding, so a rewrite would show.
  const std::string old = encodeSettings(programSettings) + "old";
  packet::writeFile(cfg(), old);
  // Both Esc and 'q' (Quit/No Save) must discard the toggles.
  for (kit::KeyCode leave : {kit::keys::Esc, key('q')}) {
    // Case and swap switched, then the menu left.
    terminal.pushKeys({key('t'), key('c'), key('s'), kit::keys::Esc, leave});
    EXPECT_EQ(optionsMenu(), OptionsEnd::Quit);
    EXPECT_EQ(packet::readFile(cfg()), old);
  }
  std::filesystem::remove(cfg());
  // With no file present, leaving after a change must not create one.
  terminal.pushKeys({key('t'), key('c'), kit::keys::Esc, kit::keys::Esc});
  optionsMenu();
  EXPECT_FALSE(cfgExists());
}

}  // namespace
