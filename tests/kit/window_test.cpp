/*
 * Tests the text-mode window layer against a scripted terminal. Each test starts from a blank
 * screen in attribute 0x07, opens windows with openWindow, writes into them, and checks single
 * cells, runs of text and cursor positions. The windows form a stack whose top is the active one.
 * Closing or reordering windows must bring back what lay beneath, which several tests check by
 * comparing whole saveScreen images. openWindow and cellAt take screen rows and columns. writeAt,
 * gotoXY and the window cursor getters count from the inside of the window, one cell in when there
 * is a border.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "kit/terminal.h"
#include "kit/video.h"
#include "kit/window.h"

namespace {

using namespace kit;

class WindowTest : public ::testing::Test {
 protected:
  // videoInit must bind the fixture's terminal before anything is drawn. Clearing to 0x07 gives
  // every test a known background, which untouched cells are compared against.
  void SetUp() override {
    videoInit(terminal);
    clearScreen(0x07);
  }
  // Pairs with videoInit in SetUp, so each test begins again from a fresh video state.
  void TearDown() override { videoShutdown(); }

  // The characters of a screen row from col, count long.
  static std::string text(int row, int col, int count) { return rowText(row).substr(col, count); }

  // A fixture member, so it lives from SetUp through TearDown.
  ScriptedTerminal terminal;
};

// One border style and the eight bytes it must draw, in the order given by the field's comment.
struct BorderCase {
  int style;
  std::array<std::uint8_t, 8> chars;  // TL, top, TR, left, right, BL, bottom, BR
};

TEST_F(WindowTest, EachBorderStyleDrawsItsCharactersInTheBorderAttribute) {
  const BorderCase cases[] = {
      {BorderSingle, {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9}},
      {BorderDouble, {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC}},
      {BorderDoubleVert, {0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD}},
      {BorderDoubleHorz, {0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE}},
      {BorderHalfBlock, {0xDC, 0xDC, 0xDC, 0xDD, 0xDE, 0xDF, 0xDF, 0xDF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    // Rows 2..6 and columns 10..30 give an inside of 6-2+1-2 = 3 rows and 30-10+1-2 = 19 columns,
    // since the border takes one cell on each side.
    ASSERT_GT(openWindow(2, 10, 6, 30, c.style, 0x1F, 0x1B), 0);
    // Checks the corners, the middle of the top and bottom edges and one cell of each side, all in
    // the border attribute 0x1F.
    EXPECT_EQ(cellAt(2, 10), (Cell{c.chars[0], 0x1F}));
    EXPECT_EQ(cellAt(2, 20), (Cell{c.chars[1], 0x1F}));
    EXPECT_EQ(cellAt(2, 30), (Cell{c.chars[2], 0x1F}));
    EXPECT_EQ(cellAt(4, 10), (Cell{c.chars[3], 0x1F}));
    EXPECT_EQ(cellAt(4, 30), (Cell{c.chars[4], 0x1F}));
    EXPECT_EQ(cellAt(6, 10), (Cell{c.chars[5], 0x1F}));
    EXPECT_EQ(cellAt(6, 20), (Cell{c.chars[6], 0x1F}));
    EXPECT_EQ(cellAt(6, 30), (Cell{c.chars[7], 0x1F}));
    EXPECT_EQ(cellAt(3, 11), (Cell{' ', 0x1B}));  // inside in the text attribute
    EXPECT_EQ(windowRows(), 3);
    EXPECT_EQ(windowCols(), 19);
    // Closed each round, so the next style is drawn on the cleared screen and not over this
    // window.
    closeWindow();
  }
}

TEST_F(WindowTest, WindowWithoutBorderUsesItsWholeRectangle) {
  ASSERT_GT(openWindow(3, 5, 4, 9, BorderNone, 0x1F, 0x2E), 0);
  EXPECT_FALSE(windowHasBorder());
  // Without a border, rows 3..4 and columns 5..9 are all inside: 2 rows and 5 columns.
  EXPECT_EQ(windowRows(), 2);
  EXPECT_EQ(windowCols(), 5);
  writeAt(0, 0, 0x2E, "abcdefg");
  // Of the seven characters written, only the five that fit in columns 5..9 appear.
  EXPECT_EQ(text(3, 5, 6), "abcde ");
  EXPECT_EQ(cellAt(3, 9), (Cell{'e', 0x2E}));
  EXPECT_EQ(cellAt(3, 10).attr, 0x07);  // clipped at the right edge
}

TEST_F(WindowTest, RectanglesThatDoNotFitAreRefused) {
  struct Rect { int top, left, bottom, right, style; };
  // Refused cases: negative edges, a bottom of 25 or a right of 80 past the 25x80 screen, edges
  // given in reverse order, and a one-row window with a border. Each returns 0.
  const Rect bad[] = {
      {-1, 0, 5, 10, 0}, {0, -1, 5, 10, 0}, {0, 0, 25, 10, 0}, {0, 0, 5, 80, 0},
      {5, 0, 4, 10, 0},  {0, 10, 5, 9, 0},  {3, 0, 3, 10, 0},  // a border needs two rows
  };
  for (const auto& r : bad) {
    EXPECT_EQ(openWindow(r.top, r.left, r.bottom, r.right, r.style, 7, 7), 0)
        << r.top << "," << r.left << "," << r.bottom << "," << r.right;
  }
  // Refused rectangles leave nothing on the window stack.
  EXPECT_EQ(windowCount(), 0);
  // The whole screen fits. Without a border, the single cell 3,3 is also a valid window.
  EXPECT_GT(openWindow(0, 0, 24, 79, 0, 7, 7), 0);
  EXPECT_GT(openWindow(3, 3, 3, 3, BorderNone, 7, 7), 0);
}

TEST_F(WindowTest, TitlesSitOnTheTopBorderAndAreCutToIt) {
  struct TitleCase { TitlePos pos; std::string title; int left, right; std::string expected; };
  // The ten columns 0..9 leave eight cells between the corners. "Hi" centred gets (8-2)/2 = 3 fill
  // cells on each side. A fourteen-character title is cut to its first eight characters, whichever
  // position is asked for.
  const TitleCase cases[] = {
      {TitlePos::Left, "Hi", 0, 9, "\xDAHi\xC4\xC4\xC4\xC4\xC4\xC4\xBF"},
      {TitlePos::Center, "Hi", 0, 9, "\xDA\xC4\xC4\xC4Hi\xC4\xC4\xC4\xBF"},
      {TitlePos::Right, "Hi", 0, 9, "\xDA\xC4\xC4\xC4\xC4\xC4\xC4Hi\xBF"},
      {TitlePos::Center, "[ NastyGram! ]", 0, 9, "\xDA[ NastyG\xBF"},
      {TitlePos::Left, "[ NastyGram! ]", 0, 9, "\xDA[ NastyG\xBF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_GT(openWindow(1, c.left, 3, c.right, BorderSingle, 0x1F, 0x1B), 0);
    setTitle(c.title, c.pos, 0x4E);
    EXPECT_EQ(text(1, c.left, c.right - c.left + 1), c.expected);
    closeWindow();
  }
  // The loop closed its last window, so this reopens one to check attributes.
  openWindow(1, 0, 3, 9, BorderSingle, 0x1F, 0x1B);
  setTitle("Hi", TitlePos::Left, 0x4E);
  // Only the title's own cells take 0x4E. The fill after the title keeps the border attribute
  // 0x1F.
  EXPECT_EQ(cellAt(1, 1).attr, 0x4E);
  EXPECT_EQ(cellAt(1, 3).attr, 0x1F);
}

TEST_F(WindowTest, ShadowRecoloursTheCellsBelowAndRightKeepingTheirCharacters) {
  // A patterned background in 0x38 shows that the shadow keeps each character and changes only the
  // attribute.
  fillRect(0, 0, 24, 79, 0xB0, 0x38);
  openWindow(5, 10, 8, 20, BorderSingle, 0x1F, 0x1B);
  // The shadow falls one row down and two columns right of the window. For rows 5..8 and columns
  // 10..20, it covers columns 21..22 of rows 6..9 and columns 12..20 of row 9.
  addShadow(0x08);
  // Two columns right of the window, from the second row to one row below it.
  for (int r = 6; r <= 9; ++r)
    for (int c = 21; c <= 22; ++c) EXPECT_EQ(cellAt(r, c), (Cell{0xB0, 0x08})) << r << "," << c;
  // One row below, from two columns in.
  for (int c = 12; c <= 20; ++c) EXPECT_EQ(cellAt(9, c), (Cell{0xB0, 0x08})) << c;
  // Untouched: right of the top row, the first two cells below, beyond the shadow.
  EXPECT_EQ(cellAt(5, 21), (Cell{0xB0, 0x38}));
  EXPECT_EQ(cellAt(9, 11), (Cell{0xB0, 0x38}));
  EXPECT_EQ(cellAt(9, 10), (Cell{0xB0, 0x38}));
  EXPECT_EQ(cellAt(10, 15), (Cell{0xB0, 0x38}));
  EXPECT_EQ(cellAt(7, 23), (Cell{0xB0, 0x38}));
}

TEST_F(WindowTest, ShadowAtTheScreenEdgeIsClipped) {
  // This window ends at 24,79. Its shadow would lie on row 25 and columns 80..81, all off screen,
  // so the corner cell keeps its border byte.
  openWindow(20, 70, 24, 79, BorderSingle, 0x1F, 0x1B);
  addShadow(0x08);
  EXPECT_EQ(cellAt(24, 79).ch, 0xD9);
  closeWindow();
  // Closing brings back the cleared cell from SetUp.
  EXPECT_EQ(cellAt(24, 79), (Cell{' ', 0x07}));
}

TEST_F(WindowTest, ClosingShowsAgainWhatLayBeneath) {
  fillRect(0, 0, 24, 79, 0xB0, 0x38);
  WindowHandle lower = openWindow(2, 2, 10, 40, BorderDouble, 0x1F, 0x1B);
  writeAt(1, 1, 0x1B, "lower text");
  // Taken with only the lower window open. After the upper window, its shadow and its text are
  // closed, the screen must match this image cell for cell.
  ScreenImage before = saveScreen();
  openWindow(4, 5, 12, 50, BorderSingle, 0x4F, 0x4E);
  addShadow(0x08);
  writeAt(0, 0, 0x4E, "upper");
  closeWindow();
  EXPECT_EQ(activeWindow(), lower);
  ScreenImage after = saveScreen();
  EXPECT_EQ(after.cells, before.cells);
  closeWindow();
  // Row 3 lay under the lower window. Closing that window too must show the background fill across
  // the whole row.
  for (int c = 0; c < screenCols; ++c) EXPECT_EQ(cellAt(3, c), (Cell{0xB0, 0x38}));
}

TEST_F(WindowTest, ActivateBringsAWindowToTheFront) {
  WindowHandle a = openWindow(2, 2, 8, 20, BorderSingle, 0x1F, 0x1B);
  writeAt(2, 5, 0x1B, "AAAA");
  WindowHandle b = openWindow(2, 2, 8, 20, BorderDouble, 0x2F, 0x2E);
  writeAt(2, 5, 0x2E, "BBBB");
  EXPECT_EQ(text(5, 8, 4), "BBBB");
  // Both windows cover the same rectangle. So a's text, at row 2+1+2 = 5 and column 2+1+5 = 8,
  // stays hidden under b until activateWindow redraws a on top.
  EXPECT_TRUE(activateWindow(a));
  EXPECT_EQ(activeWindow(), a);
  EXPECT_EQ(text(5, 8, 4), "AAAA");
  // The top-left corner shows a's single-style byte again, not b's.
  EXPECT_EQ(cellAt(2, 2).ch, 0xDA);
  closeWindow();  // closes a, the active one
  EXPECT_EQ(activeWindow(), b);
  EXPECT_EQ(text(5, 8, 4), "BBBB");
  // A closed handle can no longer be activated or reported as open.
  EXPECT_FALSE(activateWindow(a));
  EXPECT_FALSE(windowOpen(a));
}

TEST_F(WindowTest, ClosingAGivenWindowBelowKeepsTheActiveOne) {
  WindowHandle a = openWindow(2, 2, 8, 20, BorderSingle, 0x1F, 0x1B);
  WindowHandle b = openWindow(10, 2, 15, 20, BorderSingle, 0x1F, 0x1B);
  // Closing a window that is not on top removes it and restores its area, with row 2, column 2
  // back to the cleared cell. The active window does not change.
  closeWindow(a);
  EXPECT_EQ(activeWindow(), b);
  EXPECT_EQ(windowCount(), 1);
  EXPECT_EQ(cellAt(2, 2), (Cell{' ', 0x07}));
  openWindow(3, 3, 5, 5, BorderSingle, 7, 7);
  // closeAllWindows empties the stack, and activeWindow then reports 0.
  closeAllWindows();
  EXPECT_EQ(windowCount(), 0);
  EXPECT_EQ(activeWindow(), 0);
}

TEST_F(WindowTest, WriteTextFollowsNewLinesAndScrollsAtTheBottom) {
  openWindow(0, 0, 4, 11, BorderSingle, 0x1F, 0x1B);  // 3 rows x 10 columns inside
  writeText("one\ntwo\nthree");
  EXPECT_EQ(text(1, 1, 5), "one  ");
  EXPECT_EQ(text(2, 1, 5), "two  ");
  EXPECT_EQ(text(3, 1, 5), "three");
  // The window cursor sits after "three" at inside row 2, column 5. The hardware cursor adds the
  // border offset of one, giving screen row 3, column 6.
  EXPECT_EQ(windowCursorRow(), 2);
  EXPECT_EQ(windowCursorCol(), 5);
  EXPECT_EQ(cursorRow(), 3);
  EXPECT_EQ(cursorCol(), 6);
  // A newline on the last of the three inside rows scrolls the inside up by one row instead of
  // moving below it.
  writeText("\nfour");
  EXPECT_EQ(text(1, 1, 5), "two  ");
  EXPECT_EQ(text(2, 1, 5), "three");
  EXPECT_EQ(text(3, 1, 5), "four ");
  EXPECT_EQ(cellAt(3, 10), (Cell{' ', 0x1B}));  // the new row is blank in the text attribute
  EXPECT_EQ(cellAt(0, 0).ch, 0xDA);            // the border does not scroll
  EXPECT_EQ(cellAt(4, 1).ch, 0xC4);
}

TEST_F(WindowTest, WriteTextWrapsAtTheRightEdgeInTheTextAttribute) {
  openWindow(0, 0, 3, 5, BorderSingle, 0x1F, 0x1B);  // 2 x 4 inside
  // Text written after setTextAttr takes 0x4E rather than the window's 0x1B, and so does the part
  // that wraps.
  setTextAttr(0x4E);
  // Four columns fit, so "abcd" fills the first row and "ef" wraps to the start of the second.
  writeText("abcdef");
  EXPECT_EQ(text(1, 1, 4), "abcd");
  EXPECT_EQ(text(2, 1, 4), "ef  ");
  EXPECT_EQ(cellAt(2, 1).attr, 0x4E);
}

TEST_F(WindowTest, StatusWindowTextLandsOnTheMiddleRow) {
  openWindow(13, 10, 17, 40, BorderDoubleHorz, 0x4E, 0xCF);
  // A newline and then four spaces put the cursor at inside row 1, column 4. That is screen row
  // 13+1+1 = 15 and column 10+1+4 = 15.
  writeText("\n    ");
  writeFormat("%s...", "Scanning");
  EXPECT_EQ(text(15, 15, 11), "Scanning...");
  EXPECT_EQ(cellAt(15, 15).attr, 0xCF);
  // Continues where the last write stopped, at column 15+11 = 26. The %03d format pads 42 to 042.
  writeFormat(" %d/%03d", 7, 42);
  EXPECT_EQ(text(15, 26, 8), " 7/042  ");
}

TEST_F(WindowTest, GotoMovesTheHardwareCursorAndClosingPutsItBack) {
  setCursor(20, 30);
  openWindow(5, 10, 9, 40, BorderSingle, 7, 7);
  // gotoXY takes the row, then the column, inside the window: 5+1+2 = 8 and 10+1+3 = 14 on screen.
  gotoXY(2, 3);
  EXPECT_EQ(cursorRow(), 8);
  EXPECT_EQ(cursorCol(), 14);
  // Closing puts the cursor back at 20,30, where it was when the window opened.
  closeWindow();
  EXPECT_EQ(cursorRow(), 20);
  EXPECT_EQ(cursorCol(), 30);
}

TEST_F(WindowTest, PutBorderTextChecksWindowBorderAndWidth) {
  // With no window open the call fails with WinNoActive. A borderless window gives WinNoBorder and
  // draws nothing.
  EXPECT_EQ(putBorderText("To", 0, 4, 0x3B), WinNoActive);
  openWindow(0, 0, 5, 9, BorderNone, 7, 7);
  EXPECT_EQ(putBorderText("To", 0, 4, 0x3B), WinNoBorder);
  EXPECT_EQ(cellAt(0, 4).ch, ' ');
  closeWindow();

  openWindow(0, 10, 5, 19, BorderDoubleHorz, 0x30, 0x30);
  struct Case { std::string text; int border, offset, result, row; };
  // Border 0 is the window's top row (screen row 0) and 1 its bottom row (row 5). The offset
  // counts from the left column, 10. Text may reach column 19, the right corner: ten characters at
  // offset 0 fit, while eleven, or two at offset 9, do not.
  const Case cases[] = {
      {"To", 0, 4, WinOk, 0},
      {"Sub", 1, 2, WinOk, 5},
      {"abcdefghij", 0, 0, WinOk, 0},        // exactly to the right column
      {"abcdefghijk", 0, 0, WinTooWide, 0},  // one past it
      {"xy", 1, 9, WinTooWide, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ScreenImage before = saveScreen();
    EXPECT_EQ(putBorderText(c.text, c.border, c.offset, 0x3B), c.result);
    if (c.result == WinOk) {
      EXPECT_EQ(text(c.row, 10 + c.offset, static_cast<int>(c.text.size())), c.text);
      EXPECT_EQ(cellAt(c.row, 10 + c.offset).attr, 0x3B);
    } else {
      // A refused call leaves the screen exactly as it was; nothing is drawn.
      EXPECT_EQ(saveScreen().cells, before.cells);
    }
  }
}

TEST_F(WindowTest, PutBorderCellWritesOnlyOntoTheBorder) {
  EXPECT_EQ(putBorderCell(0, 0, 0x18, 0x3B), WinNoActive);
  openWindow(2, 0, 6, 9, BorderNone, 7, 7);
  EXPECT_EQ(putBorderCell(0, 0, 0x18, 0x3B), WinNoBorder);
  closeWindow();

  openWindow(2, 10, 6, 19, BorderDoubleHorz, 0x30, 0x31);  // rows 0-4, columns 0-9 of it
  struct Case { int row, col, result; };
  const Case cases[] = {
      {1, 9, WinOk}, {3, 9, WinOk}, {0, 5, WinOk}, {4, 0, WinOk},  // the four sides
      {2, 5, WinBadRect},                                          // inside
      {-1, 9, WinBadRect}, {1, 10, WinBadRect}, {5, 0, WinBadRect},  // outside the window
  };
  // Positions are relative to the window's top-left corner. A cell inside the window or beyond its
  // rectangle returns WinBadRect and changes nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    ScreenImage before = saveScreen();
    EXPECT_EQ(putBorderCell(c.row, c.col, 0x18, 0x3B), c.result);
    if (c.result == WinOk)
      EXPECT_EQ(cellAt(2 + c.row, 10 + c.col), (Cell{0x18, 0x3B}));
    else
      EXPECT_EQ(saveScreen().cells, before.cells);
  }
}

TEST_F(WindowTest, ScopedWindowClosesItsOwnWindowOnly) {
  const WindowHandle below = openWindow(0, 0, 9, 39, BorderSingle, 7, 7);
  {
    ScopedWindow inner(2, 2, 5, 20, BorderDouble, 0x1F, 0x1F);
    ASSERT_TRUE(inner);
    EXPECT_EQ(activeWindow(), inner.handle());
    EXPECT_EQ(windowCount(), 2);
  }
  EXPECT_EQ(windowCount(), 1);
  EXPECT_EQ(activeWindow(), below);
  {
    ScopedWindow closedEarly(2, 2, 5, 20, BorderDouble, 0x1F, 0x1F);
    // Closed by hand before the scope ends, so its destructor must not close what is active by
    // then, the window below.
    closeWindow(closedEarly.handle());
    // Rows 20..30 run past the 25-row screen, so the open fails and the object tests false. Its
    // destructor must close nothing.
    ScopedWindow offScreen(20, 0, 30, 10, BorderSingle, 7, 7);
    EXPECT_FALSE(offScreen);
  }
  EXPECT_EQ(windowCount(), 1);
  EXPECT_EQ(activeWindow(), below);
}

TEST_F(WindowTest, ScrollWindowTextMovesTheInsideBothWays) {
  // Before any window is open, scrolling fails with WinNoActive.
  EXPECT_EQ(scrollWindowText(1, 1), WinNoActive);
  openWindow(0, 0, 5, 6, BorderSingle, 0x1F, 0x1B);  // 4 rows inside
  auto fill = [] {
    for (int r = 0; r < 4; ++r) writeAt(r, 0, 0x1B, std::string(1, static_cast<char>('A' + r)));
  };
  auto column = [] {
    std::string s;
    for (int r = 1; r <= 4; ++r) s += static_cast<char>(cellAt(r, 1).ch);
    return s;
  };
  struct Case { int n, direction; std::string expected; };
  // Direction 1 moves the lines up and 0 moves them down, with blanks filling the rows left empty.
  // n = 9, beyond the four rows, blanks them all; n = 0 changes nothing.
  const Case cases[] = {
      {1, 1, "BCD "}, {2, 1, "CD  "}, {1, 0, " ABC"}, {3, 0, "   A"}, {9, 1, "    "}, {0, 1, "ABCD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.direction));
    fill();
    EXPECT_EQ(scrollWindowText(c.n, c.direction), WinOk);
    EXPECT_EQ(column(), c.expected);
  }
  // The border rows above and below stay put, and the blank rows take the text attribute 0x1B.
  EXPECT_EQ(cellAt(0, 1).ch, 0xC4);
  EXPECT_EQ(cellAt(5, 1).ch, 0xC4);
  EXPECT_EQ(cellAt(4, 1).attr, 0x1B);
}

TEST_F(WindowTest, ClearWindowBlanksTheInsideAndHomesTheCursor) {
  openWindow(0, 0, 4, 9, BorderSingle, 0x1F, 0x1B);
  writeText("abc\ndef");
  setTextAttr(0x2E);
  // Fills the inside in the attribute just set, 0x2E, not the window's 0x1B. It also moves the
  // cursor to 0,0 and leaves the border alone.
  clearWindow();
  EXPECT_EQ(cellAt(1, 1), (Cell{' ', 0x2E}));
  EXPECT_EQ(cellAt(2, 2), (Cell{' ', 0x2E}));
  EXPECT_EQ(windowCursorRow(), 0);
  EXPECT_EQ(windowCursorCol(), 0);
  EXPECT_EQ(cellAt(0, 0).ch, 0xDA);
}

}  // namespace
