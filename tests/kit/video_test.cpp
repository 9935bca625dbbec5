/*
 * Tests the video layer: the monochrome attribute mapping, how the row count is chosen and
 * switched, flush sending only changed rows and cursor moves, saving and restoring the screen,
 * suspend and resume, the reset done by shutdown, and the HiddenCursor guard. CountingTerminal
 * stands in where a test must see what flush hands over; ScriptedTerminal serves where only cell
 * contents matter. VideoTest's TearDown shuts the video down after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kit/terminal.h"
#include "kit/video.h"
#include "kit/window.h"

namespace {

using namespace kit;

// Records what flush hands over: which rows were marked changed, and the cursor.
class CountingTerminal : public Terminal {
 public:
  explicit CountingTerminal(int rows = 25) : rows_(rows) {}
  int rows() override { return rows_; }
  // Keeps the row numbers flagged in changed and a copy of every cell, so tests index last as row
  // * 80 + column.
  void draw(std::span<const Cell> cells, int rows, std::span<const bool> changed) override {
    ++draws;
    changedRows.clear();
    for (int r = 0; r < rows; ++r)
      if (changed[r]) changedRows.push_back(r);
    last.assign(cells.begin(), cells.end());
  }
  void moveCursor(int row, int col, bool visible) override {
    ++cursorMoves;
    cursorRow = row;
    cursorCol = col;
    cursorShown = visible;
  }
  // Any wait for input throws, so a test that unexpectedly reads keys stops instead of blocking.
  std::optional<InputEvent> poll(int) override { throw ScriptExhausted(); }
  void bell() override {}
  void suspend() override { ++suspends; }
  void resume() override { ++resumes; }
  bool hasMouse() override { return false; }
  void invalidate() override { ++invalidates; }

  int rows_;
  int draws = 0, cursorMoves = 0, suspends = 0, resumes = 0, invalidates = 0;
  std::vector<int> changedRows;
  std::vector<Cell> last;
  int cursorRow = -1, cursorCol = -1;
  bool cursorShown = false;
};

class VideoTest : public ::testing::Test {
 protected:
  void TearDown() override { videoShutdown(); }
};

TEST(MonochromeRule, MapsAttributesAsTheColourEditorShowsThem) {
  struct Case { std::uint8_t in, out; };
  const Case cases[] = {
      {0x38, 0x70},  // dark grey on cyan: light background -> black on light grey
      {0x17, 0x07},  // light grey on blue
      {0x1B, 0x0F},  // light cyan on blue: intensity kept -> white
      {0x08, 0x07},  // dark grey on black -> light grey
      {0x4E, 0x0F},  // yellow on red
      {0x02, 0x07},  // green on black
      {0x2E, 0x70},  // yellow on green
      {0x7E, 0x70},  // yellow on light grey
      {0x6A, 0x70},  // light green on brown
      {0x50, 0x07},  // black on magenta
      {0xCF, 0x8F},  // blinking white on red keeps the blink
      {0xA8, 0xF0},  // blinking on green keeps the blink
      {0x88, 0x87},  // blinking dark grey on black
      {0x00, 0x07},
  };
  // On failure the input attribute is printed in hex.
  for (const auto& c : cases) EXPECT_EQ(monoAttr(c.in), c.out) << std::hex << int(c.in);
}

TEST_F(VideoTest, MonochromeAppliesToTheScreenAsShownNotToWhatWasDrawn) {
  ScriptedTerminal terminal;
  videoInit(terminal);
  fillRect(0, 0, 0, 79, 'x', 0x38);
  openWindow(5, 5, 7, 20, BorderSingle, 0x4F, 0x1B);
  setMonochrome(true);
  // Cells read back already mapped; turning monochrome off returns the original attributes, so the
  // stored cells were never rewritten.
  EXPECT_EQ(cellAt(0, 0), (Cell{'x', 0x70}));
  EXPECT_EQ(cellAt(5, 5).attr, 0x0F);
  EXPECT_EQ(cellAt(6, 6).attr, 0x0F);
  setMonochrome(false);
  EXPECT_EQ(cellAt(0, 0).attr, 0x38);
  EXPECT_EQ(cellAt(6, 6).attr, 0x1B);
}

TEST_F(VideoTest, StartRowsComeFromTheTerminalHeight) {
  struct Case { int height, rows; };
  // Heights of 25, 43, 50 and 60 are kept; any other height, above or below, starts at 25 rows.
  const Case cases[] = {{25, 25}, {43, 43}, {50, 50}, {60, 60}, {24, 25}, {30, 25}, {51, 25}};
  for (const auto& c : cases) {
    ScriptedTerminal terminal(c.height);
    videoInit(terminal);
    EXPECT_EQ(startRows(), c.rows) << c.height;
    EXPECT_EQ(screenRows(), c.rows) << c.height;
    videoShutdown();
  }
}

TEST_F(VideoTest, ScreenRowsSwitchOnlyToKnownCounts) {
  ScriptedTerminal terminal(60);
  videoInit(terminal);
  fillRect(0, 0, 0, 79, 'a', 0x07);
  EXPECT_TRUE(setScreenRows(43));
  EXPECT_EQ(screenRows(), 43);
  // Switching rows keeps what was already drawn.
  EXPECT_EQ(cellAt(0, 0).ch, 'a');
  EXPECT_TRUE(setScreenRows(50));
  EXPECT_TRUE(setScreenRows(25));
  EXPECT_FALSE(setScreenRows(30));
  EXPECT_EQ(screenRows(), 25);
  // The window reaches row 30 of a 25-row screen, so the open fails with handle 0.
  EXPECT_EQ(openWindow(20, 0, 30, 10, 0, 7, 7), 0);  // beyond the rows in use
  // 60 is accepted because it was the start count from this terminal's height.
  EXPECT_TRUE(setScreenRows(60));  // back to the start count
}

TEST_F(VideoTest, FlushSendsOnlyWhatChanged) {
  CountingTerminal terminal;
  videoInit(terminal);
  flush();
  EXPECT_EQ(terminal.draws, 1);
  EXPECT_EQ(terminal.changedRows.size(), 25u);  // the first flush draws everything

  flush();
  EXPECT_EQ(terminal.draws, 1);  // nothing changed, nothing sent

  fillRect(7, 3, 7, 3, 'Q', 0x1E);
  flush();
  EXPECT_EQ(terminal.draws, 2);
  EXPECT_EQ(terminal.changedRows, std::vector<int>{7});
  EXPECT_EQ(terminal.last[7 * 80 + 3], (Cell{'Q', 0x1E}));

  // Change is judged by cell content, so writing the same cell again sends nothing.
  fillRect(7, 3, 7, 3, 'Q', 0x1E);  // drawn again, the same: no change to send
  flush();
  EXPECT_EQ(terminal.draws, 2);

  WindowHandle w = openWindow(10, 0, 12, 10, BorderSingle, 7, 7);
  flush();
  EXPECT_EQ(terminal.changedRows, (std::vector<int>{10, 11, 12}));
  closeWindow(w);
  flush();
  // Closing the window restores the cells beneath, which marks the same three rows again.
  EXPECT_EQ(terminal.changedRows, (std::vector<int>{10, 11, 12}));

  setMonochrome(true);  // only rows whose shown attributes change
  flush();
  // Only row 7 holds an attribute whose mapped value differs, here 0x1E shown as 0x0F.
  EXPECT_EQ(terminal.changedRows, std::vector<int>{7});
  EXPECT_EQ(terminal.last[7 * 80 + 3].attr, 0x0F);

  // Forces all rows out on the next flush and also reaches the terminal's own invalidate once.
  invalidate();
  flush();
  EXPECT_EQ(terminal.changedRows.size(), 25u);
  EXPECT_EQ(terminal.invalidates, 1);
}

TEST_F(VideoTest, FlushMovesTheCursorOnlyWhenItChanged) {
  CountingTerminal terminal;
  videoInit(terminal);
  setCursor(4, 9);
  hideCursor();
  flush();
  EXPECT_EQ(terminal.cursorRow, 4);
  EXPECT_EQ(terminal.cursorCol, 9);
  EXPECT_FALSE(terminal.cursorShown);
  int moves = terminal.cursorMoves;
  flush();
  // The cursor was unchanged, so the second flush makes no move.
  EXPECT_EQ(terminal.cursorMoves, moves);
  showCursor();
  flush();
  EXPECT_TRUE(terminal.cursorShown);
  EXPECT_EQ(terminal.cursorMoves, moves + 1);
}

TEST_F(VideoTest, SaveAndRestoreScreenPutBackCellsAndCursor) {
  ScriptedTerminal terminal;
  videoInit(terminal);
  fillRect(0, 0, 24, 79, 0xB0, 0x38);
  setCursor(3, 4);
  ScreenImage image = saveScreen();
  fillRect(0, 0, 24, 79, ' ', 0x07);
  setCursor(10, 10);
  hideCursor();
  // The image holds the cells and the cursor position and visibility, so restoring also shows the
  // cursor hidden after saving.
  restoreScreen(image);
  EXPECT_EQ(cellAt(24, 79), (Cell{0xB0, 0x38}));
  EXPECT_EQ(cursorRow(), 3);
  EXPECT_EQ(cursorCol(), 4);
  EXPECT_TRUE(cursorVisible());
}

TEST_F(VideoTest, ResumeRedrawsTheWholeScreen) {
  CountingTerminal terminal;
  videoInit(terminal);
  flush();
  suspendTerminal();
  resumeTerminal();
  EXPECT_EQ(terminal.suspends, 1);
  EXPECT_EQ(terminal.resumes, 1);
  // No flush follows resumeTerminal, so the second draw, with all 25 rows flagged, comes from
  // resuming itself.
  EXPECT_EQ(terminal.draws, 2);
  EXPECT_EQ(terminal.changedRows.size(), 25u);
}

TEST_F(VideoTest, ShutdownClosesWindowsAndClearsMonochrome) {
  ScriptedTerminal terminal;
  videoInit(terminal);
  openWindow(1, 1, 5, 5, 0, 7, 7);
  setMonochrome(true);
  videoShutdown();
  EXPECT_EQ(windowCount(), 0);
  EXPECT_FALSE(monochrome());
  // Shutdown returns the row count to 25 as well as closing windows and clearing monochrome.
  EXPECT_EQ(screenRows(), 25);
}

TEST_F(VideoTest, HiddenCursorPutsBackWhatItFound) {
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible);
    visible ? showCursor() : hideCursor();
    {
      // Hides the cursor for its scope; leaving the scope puts back whichever visibility was set
      // before, shown or hidden.
      HiddenCursor hidden;
      EXPECT_FALSE(cursorVisible());
    }
    EXPECT_EQ(cursorVisible(), visible);
  }
}

}  // namespace
