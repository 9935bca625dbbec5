/*
 * Checks the ready-made color sets: the exact table the monochrome set yields, the menu that
 * applies a set and announces it only after closing, the menu's look and its Esc, and the Marrow
 * entry that opens another editor and comes back to the menu. Results are read from
 * programSettings.colors, a ColorTable indexed by ColorSlot, and pop-up texts and window counts
 * are captured through onF1 hooks.
 */
#include "pakconf/color_sets.h"

#include "pakconf_fixture.h"

using namespace common;
using namespace pakconf;

namespace {

class ColorSetsTest : public PakconfTest {};

TEST_F(ColorSetsTest, MonochromeIsTheStandardSetByTheMonochromeRule) {
  const ColorTable monochrome = {
      0x70, 0x07, 0x0F, 0x70, 0x0F, 0x07, 0x70, 0x0F, 0x0F, 0x07, 0x70, 0x70, 0x70, 0x0F, 0x0F,
      0x0F, 0x07, 0x70, 0x0F, 0x0F, 0x0F, 0x0F, 0x70, 0x0F, 0x0F, 0x0F, 0x70, 0x70, 0x70, 0x0F,
      0x70, 0x70, 0x70, 0x70, 0x07, 0x0F, 0x0F, 0x0F, 0x70, 0x70, 0x70, 0x0F, 0x0F, 0x70};
  // Another set is applied first so the result cannot come from whatever the table held before.
  setClatterMonksColors();
  setMonochromeColors();
  EXPECT_EQ(programSettings.colors, monochrome);
  EXPECT_EQ(programSettings.colors[Shadow], 0x07);
}

TEST_F(ColorSetsTest, EachSetIsAnnouncedAfterTheMenuClosed) {
  struct Case {
    char key;
    std::vector<std::string> messages;
    std::int16_t mainFill, shadow;
  };
  const Case cases[] = {
      {'s', {"Standard Colors Set"}, 0x38, 0x08},
      {'m', {"Monochrome Colors Set"}, 0x70, 0x07},
      {'c', {"ClatterMonk Colors Set", "(You'd better have a strong stomach!!)"}, 0x6A, 0x08},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Every slot is set to 0x11 first, so the expected MainFill and Shadow values can only come
    // from the chosen set.
    programSettings.colors.fill(0x11);
    std::vector<std::string> messages;
    int windows = 0;
    onF1([&] {
      messages.push_back(popupText());
      // The count from the last pop-up is what stays in windows.
      windows = kit::windowCount();
    });
    terminal.pushKeys({key(c.key)});
    // Each announcement needs its own F1 to record it and Enter to close it; one set has two.
    for (std::size_t i = 0; i < c.messages.size(); ++i) terminal.pushKeys({kit::keys::F1, kit::keys::Enter});
    colorSetMenu();
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(windows, 1);  // the pop-up alone: the menu had closed
    EXPECT_EQ(programSettings.colors[MainFill], c.mainFill);
    EXPECT_EQ(programSettings.colors[Shadow], c.shadow);
    // A leftover key would mean a different number of pop-ups than the case lists.
    EXPECT_EQ(terminal.pending(), 0u);
  }
}

TEST_F(ColorSetsTest, MenuLookAndEscape) {
  std::vector<std::string> items;
  kit::Cell marrowQuick;
  // Rows 4 to 7 hold the four items, read 16 characters wide from column 23.
  onF1([&] {
    for (int row = 4; row <= 7; ++row) items.push_back(textAt(row, 23, 16));
    marrowQuick = kit::cellAt(7, 25);  // the bar is on Standard  // the "a" of " Marrow!"
  });
  const ColorTable before = programSettings.colors;
  terminal.pushKeys({kit::keys::F1, kit::keys::Esc});
  colorSetMenu();
  EXPECT_EQ(items, (std::vector<std::string>{" Standard", " Monochrome", " ClatterMonks", " Marrow!"}));
  EXPECT_EQ(marrowQuick, (kit::Cell{'a', colorOf(PulldownSelectChar)}));
  // Leaving with Esc changes no color.
  EXPECT_EQ(programSettings.colors, before);
  EXPECT_EQ(kit::windowCount(), 0);
}

TEST_F(ColorSetsTest, MarrowReturnsToTheMenuWithoutAMessage) {
  int windowsAfterEditor = 0, barRow = -1;
  // The hook runs when F1 is read, which is after Esc has closed the editor that 'a' opened.
  onF1([&] {
    windowsAfterEditor = kit::windowCount();
    for (int row = 4; row <= 7; ++row)
      if (kit::cellAt(row, 23).attr == colorOf(PulldownSelectBar)) barRow = row;
  });
  terminal.pushKeys({key('a'), kit::keys::Esc, kit::keys::F1, kit::keys::Esc});
  colorSetMenu();
  EXPECT_EQ(windowsAfterEditor, 1);
  // The select bar is found by its attribute, and row 7 is the Marrow! item, so the menu comes
  // back with the bar on the entry that was used.
  EXPECT_EQ(barRow, 7);
}

}  // namespace
