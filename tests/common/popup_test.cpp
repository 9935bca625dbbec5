/*
 * Tests message pop-ups on a scripted 25-row terminal. The window is closed again by the time
 * messagePopup returns, so a hot key pressed inside the pop-up's key wait records its place,
 * colours and rows into a Seen. Cases cover placement next to the cursor, the title and colours,
 * monochrome attributes, text too wide to show, a second detail row, and batch runs that print
 * lines instead of drawing.
 */
#include "common/popup.h"

#include <gtest/gtest.h>

#include <string>

#include "common/settings.h"
#include "kit/keys.h"
#include "kit/terminal.h"
#include "kit/video.h"
#include "kit/window.h"

using namespace common;

namespace {

// What the screen showed while the pop-up waited for its key.
struct Seen {
  // Set only when the hot key ran, so a pop-up that never waited leaves it false.
  bool shown = false;
  int top = -1, left = -1, bottom = -1, right = -1;
  std::uint8_t borderAttr = 0, textAttr = 0;
  std::string topRow, textRow;
  kit::Cell corner;
};

class PopupTest : public testing::Test {
 protected:
  kit::ScriptedTerminal terminal{25};
  Seen seen;

  void SetUp() override {
    kit::videoInit(terminal);
    // batchMode and the colours are globals that other tests change, so each test starts
    // interactive with standard colours.
    batchMode = 0;
    setStandardColors();
    // F1 works as a hot key inside the pop-up's wait: it records the screen.
    kit::setHotKey(kit::keys::F1, [this] {
      seen.shown = true;
      seen.top = kit::windowTop();
      seen.left = kit::windowLeft();
      seen.bottom = kit::windowBottom();
      seen.right = kit::windowRight();
      seen.borderAttr = kit::windowBorderAttr();
      seen.textAttr = kit::windowTextAttr();
      seen.topRow = kit::rowText(seen.top);
      seen.textRow = kit::rowText(seen.top + 1);
      seen.corner = kit::cellAt(seen.top, seen.left);
    });
  }
  void TearDown() override {
    kit::videoShutdown();
    batchMode = 0;
  }
};

TEST_F(PopupTest, PlacedNextToTheCursor) {
  struct Case {
    int row, col, length;
    int top, left;
  };
  // From the cases: a cursor on row 20 or above puts the top two rows below it (20 gives 22), row
  // 21 or below four rows above (21 gives 17). The right edge is left + length + 3 and left is
  // pulled back until that is at most 79: length 70 from column 30 would end at 103, so left
  // becomes 6.
  const Case cases[] = {
      {20, 0, 10, 22, 0},   // upper part: two rows below the cursor
      {21, 0, 10, 17, 0},   // lower part: four rows above it
      {24, 5, 3, 20, 5},
      {0, 30, 70, 2, 6},    // would reach the right edge: 80 - 1 - 73
      {5, 66, 10, 7, 66},   // ends on column 79
      {5, 67, 10, 7, 66},   // would end on column 80
      {3, 0, 76, 5, 0},     // the widest text that fits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cursor " << c.row << "," << c.col << " length " << c.length);
    seen = Seen{};
    kit::setCursor(c.row, c.col);
    // F1 records the screen during the wait; Enter then dismisses the pop-up.
    terminal.pushKeys({kit::keys::F1, kit::keys::Enter});
    const int bellsBefore = terminal.bells();
    const std::string text(c.length, 'x');
    EXPECT_EQ(messagePopup(text), 0);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.top, c.top);
    EXPECT_EQ(seen.left, c.left);
    EXPECT_EQ(seen.bottom, c.top + 2);
    EXPECT_EQ(seen.right, c.left + c.length + 3);
    EXPECT_EQ(seen.corner.ch, 0xDA);  // single-line border
    // A blank, then the text, starting just inside the left border.
    EXPECT_EQ(seen.textRow.substr(c.left + 1, c.length + 1), " " + text);
    EXPECT_EQ(terminal.bells(), bellsBefore + 1);
    // Closed again, cursor back where it was, the key used up.
    EXPECT_EQ(kit::windowCount(), 0);
    EXPECT_EQ(kit::cursorRow(), c.row);
    EXPECT_EQ(kit::cursorCol(), c.col);
    EXPECT_EQ(terminal.pending(), 0u);
  }
}

TEST_F(PopupTest, TitleAndColours) {
  kit::setCursor(2, 10);
  terminal.pushKeys({kit::keys::F1, kit::keys::Space});
  messagePopup("Settings saved, and more");
  EXPECT_NE(seen.topRow.find("[ Message ]"), std::string::npos);
  EXPECT_EQ(seen.borderAttr, colorOf(VerifyBorder));
  EXPECT_EQ(seen.textAttr, colorOf(VerifyText));
  EXPECT_EQ(seen.corner.attr, colorOf(VerifyBorder));
}

TEST_F(PopupTest, MonochromeUsesPlainAttributes) {
  kit::setMonochrome(true);
  kit::setCursor(2, 10);
  terminal.pushKeys({kit::keys::F1, kit::keys::Esc});
  messagePopup("mono");
  EXPECT_EQ(seen.borderAttr, 0x07);
  EXPECT_EQ(seen.textAttr, 0x0F);
}

// 77 characters from column 0 would need the right edge at 80, so nothing is drawn, no bell sounds
// and the queued Enter stays unread.
TEST_F(PopupTest, TooWideShowsNothingAndWaitsForNothing) {
  kit::setCursor(10, 0);
  terminal.pushKey(kit::keys::Enter);
  EXPECT_EQ(messagePopup(std::string(77, 'w')), 8);
  EXPECT_EQ(terminal.pending(), 1u);
  EXPECT_EQ(terminal.bells(), 0);
  EXPECT_EQ(kit::windowCount(), 0);
}

TEST_F(PopupTest, ADetailTakesASecondRowAndFitsTheScreen) {
  struct Case {
    int cursorRow;
    std::string detail, shown;
    int top;
  };
  const std::string longDetail = "unzip: " + std::string(90, 'x');
  // Row 3 gives top 5 as before. With a detail the box has four rows, so from row 20 it starts at
  // 21 to end on row 24. A long detail is cut to 73 characters plus "...", the 76-character width
  // that fits from column 0.
  const Case cases[] = {
      {3, "pkunzip: \xD0\x9F archive damaged", "pkunzip: ? archive damaged", 5},
      {20, "short", "short", 21},  // four rows still fit the screen
      {3, longDetail, longDetail.substr(0, 73) + "...", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    seen = Seen{};
    kit::setCursor(c.cursorRow, 0);
    std::string detailRow;
    constexpr kit::KeyCode f2 = 0x3C00;
    // A second hot key reads the detail row, since F1 records only the top and text rows.
    kit::setHotKey(f2, [&] { detailRow = kit::rowText(seen.top + 2); });
    terminal.pushKeys({kit::keys::F1, f2, kit::keys::Enter});
    EXPECT_EQ(showPopup("Unarchiver Error 2!", "[ NastyGram! ]", 0x4F, 0x4E, "%s\n", c.detail), 0);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.top, c.top);
    EXPECT_EQ(seen.bottom, c.top + 3);
    EXPECT_EQ(seen.textRow.substr(seen.left + 1, 20), " Unarchiver Error 2!");
    // The detail starts at the same column as the main text, after its leading blank.
    EXPECT_EQ(detailRow.substr(static_cast<std::size_t>(seen.left + 2), c.shown.size()), c.shown);
    EXPECT_LE(seen.right, 79);
    EXPECT_EQ(kit::windowCount(), 0);
  }
}

// In batch mode each pop-up becomes lines on standard output with no bell; the showPopup call
// gives its text after Nastygram: and then the detail on its own tab-indented line.
TEST_F(PopupTest, BatchRunWritesOneLine) {
  batchMode = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(messagePopup("3 messages written to OUT.TXT"), 0);
  // A % in message text is printed as given, not taken as a format.
  EXPECT_EQ(messagePopup("100% done %s"), 0);
  EXPECT_EQ(showPopup("Unarchiver Error 2!", "[ NastyGram! ]", 0x4F, 0x4E, "\t\tNastygram: %s\n",
                      "pkunzip: damaged"),
            0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\t\tMessage: 3 messages written to OUT.TXT\n\t\tMessage: 100% done %s\n"
            "\t\tNastygram: Unarchiver Error 2!\n\t\tpkunzip: damaged\n");
  EXPECT_EQ(terminal.bells(), 0);
}

}  // namespace
