// The screen buffer: a base layer under the windows, the composed screen, and what was
// last sent to the terminal.
#include "kit/video.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "kit/screen_internal.h"
#include "kit/terminal.h"
#include "kit/window.h"

namespace kit {
namespace {

// The single screen state. The screen is always screenCols wide and rows tall, and every buffer is
// indexed as row * screenCols + col.
struct VideoState {
  Terminal* terminal = nullptr;
  int startRows = 25;
  int rows = 25;
  bool mono = false;
  int cursorRow = 0, cursorCol = 0;
  bool cursorVisible = true;
  std::vector<Cell> base = std::vector<Cell>(25 * screenCols);  // below every window
  std::vector<Cell> composed;  // base plus windows, before the monochrome rule
  // Set whenever base, the windows or the monochrome rule change; composedScreen rebuilds
  // `composed` only while it is set.
  bool dirty = true;
  std::vector<Cell> sent;      // what the terminal was last given
  // While false, the next flush redraws every row instead of comparing against `sent`.
  bool sentValid = false;
  // -1 matches no clamped cursor position, so the next flush always sends the cursor.
  int sentCursorRow = -1, sentCursorCol = -1;
  bool sentCursorVisible = false;
};

VideoState video;

// Clears the base layer to default cells, and forces both a recompose and a full redraw on the
// next flush.
void resizeBuffers(int rows) {
  video.rows = rows;
  video.base.assign(static_cast<std::size_t>(rows) * screenCols, Cell{});
  video.dirty = true;
  video.sentValid = false;
}

// Copies the base layer and lets the open windows draw over the copy; the result is cached until
// something marks it dirty.
const std::vector<Cell>& composedScreen() {
  if (video.dirty) {
    video.composed = video.base;
    detail::composeWindows(video.composed, video.rows);
    video.dirty = false;
  }
  return video.composed;
}

bool inScreen(int row, int col) {
  return row >= 0 && row < video.rows && col >= 0 && col < screenCols;
}

}  // namespace

namespace detail {
// Writes made through this reference are not seen by composedScreen until markDirty sets dirty.
std::vector<Cell>& baseLayer() { return video.base; }
void markDirty() { video.dirty = true; }
Terminal* attachedTerminal() { return video.terminal; }
}  // namespace detail

// Resets all state. Only 25, 43, 50 or 60 reported rows are kept; any other height, such as 30,
// starts at 25.
void videoInit(Terminal& terminal) {
  video = VideoState{};
  video.terminal = &terminal;
  int rows = terminal.rows();
  video.startRows = (rows == 25 || rows == 43 || rows == 50 || rows == 60) ? rows : 25;
  resizeBuffers(video.startRows);
}

// The terminal pointer becomes null, so flush, suspend, resume and bell do nothing until videoInit
// runs again.
void videoShutdown() {
  resetWindows();
  detail::resetKeys();
  detail::resetSound();
  video = VideoState{};
  resizeBuffers(25);
}

int startRows() { return video.startRows; }
int screenRows() { return video.rows; }

// Accepts 25, 43 or 50 rows, or the starting height (so 60 only when the screen started with 60).
// The top rows are kept: going from 50 to 25 keeps rows 0 to 24, and going from 25 to 43 leaves
// rows 25 to 42 blank. The cursor row is clamped; the column is left unchanged.
bool setScreenRows(int rows) {
  if (rows != 25 && rows != 43 && rows != 50 && rows != video.startRows) return false;
  if (rows == video.rows) return true;
  // The old cells are moved out first, because resizeBuffers overwrites base.
  std::vector<Cell> old = std::move(video.base);
  int oldRows = video.rows;
  resizeBuffers(rows);
  int keep = std::min(oldRows, rows);
  std::copy(old.begin(), old.begin() + keep * screenCols, video.base.begin());
  video.cursorRow = std::min(video.cursorRow, rows - 1);
  return true;
}

void setMonochrome(bool on) {
  video.mono = on;
  video.dirty = true;
}
bool monochrome() { return video.mono; }

// Bits 4 to 6 hold the background and bit 7 is kept in both results. Example: 0x2F has background
// 2, giving 0x70. 0x1E gives (0x1F & 0x8F) = 0x0F, keeping bit 3 and clearing the background. 0x18
// drops to 0x10 first, then gives 0x07.
std::uint8_t monoAttr(std::uint8_t attr) {
  int background = (attr >> 4) & 0x07;
  if (background == 2 || background == 3 || background == 6 || background == 7)
    return static_cast<std::uint8_t>((attr & 0x80) | 0x70);
  std::uint8_t a = attr;
  if ((a & 0x0F) == 0x08) a &= 0xF7;  // dark grey shows as light grey
  return static_cast<std::uint8_t>((a | 0x07) & 0x8F);
}

// The bounds are inclusive and clipped to the screen; if top is greater than bottom, nothing is
// written. Only the base layer changes.
void fillRect(int top, int left, int bottom, int right, std::uint8_t ch, std::uint8_t attr) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, video.rows - 1);
  right = std::min(right, screenCols - 1);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) video.base[r * screenCols + c] = Cell{ch, attr};
  video.dirty = true;
}

void clearScreen(std::uint8_t attr) { fillRect(0, 0, video.rows - 1, screenCols - 1, ' ', attr); }

// Out-of-range positions are clamped to the nearest edge and never rejected.
void setCursor(int row, int col) {
  video.cursorRow = std::clamp(row, 0, video.rows - 1);
  video.cursorCol = std::clamp(col, 0, screenCols - 1);
}
int cursorRow() { return video.cursorRow; }
int cursorCol() { return video.cursorCol; }
void showCursor() { video.cursorVisible = true; }
void hideCursor() { video.cursorVisible = false; }
bool cursorVisible() { return video.cursorVisible; }

// Applies the same monochrome rule as flush, so this returns what the terminal is given.
Cell cellAt(int row, int col) {
  if (!inScreen(row, col)) return Cell{};
  Cell cell = composedScreen()[row * screenCols + col];
  if (video.mono) cell.attr = monoAttr(cell.attr);
  return cell;
}

// Only the byte of each cell is used, so a cell that holds a Unicode character reads as its '?'
// byte.
std::string rowText(int row) {
  std::string text(screenCols, ' ');
  if (row < 0 || row >= video.rows) return text;
  const auto& screen = composedScreen();
  for (int c = 0; c < screenCols; ++c) text[c] = static_cast<char>(screen[row * screenCols + c].ch);
  return text;
}

// The windows are included, but the monochrome rule is not applied.
ScreenImage saveScreen() {
  ScreenImage image;
  image.cells = composedScreen();
  image.rows = video.rows;
  image.cursorRow = video.cursorRow;
  image.cursorCol = video.cursorCol;
  image.cursorVisible = video.cursorVisible;
  return image;
}

// If setScreenRows refuses the image's height, only the rows that fit the current height are
// copied.
void restoreScreen(const ScreenImage& image) {
  // The image goes into the base layer; windows still open draw over it as before.
  if (image.rows > 0 && image.rows != video.rows) setScreenRows(image.rows);
  int rows = std::min(image.rows, video.rows);
  std::size_t count = std::min(image.cells.size(), static_cast<std::size_t>(rows) * screenCols);
  std::copy(image.cells.begin(), image.cells.begin() + static_cast<std::ptrdiff_t>(count),
            video.base.begin());
  video.dirty = true;
  setCursor(image.cursorRow, image.cursorCol);
  video.cursorVisible = image.cursorVisible;
}

void suspendTerminal(ClearOnSuspend clear) {
  if (!video.terminal) return;
  video.terminal->suspend();
  // Cursor home and erase display, on the screen the terminal shows now.
  if (clear == ClearOnSuspend::Yes && ::isatty(STDOUT_FILENO)) {
    std::fputs("\x1b[H\x1b[2J", stdout);
    std::fflush(stdout);
  }
}

// Invalidating first makes the flush redraw every row and resend the cursor.
void resumeTerminal() {
  if (!video.terminal) return;
  video.terminal->resume();
  invalidate();
  flush();
}

void terminalBell() {
  if (video.terminal) video.terminal->bell();
}

void flush() {
  if (!video.terminal) return;
  const auto& screen = composedScreen();
  std::size_t total = static_cast<std::size_t>(video.rows) * screenCols;
  std::vector<Cell> shown(total);
  for (std::size_t i = 0; i < total; ++i) {
    shown[i] = screen[i];
    if (video.mono) shown[i].attr = monoAttr(shown[i].attr);
  }
  // A changed size, for example after setScreenRows, counts as a full redraw just as an invalid
  // `sent` does.
  bool full = !video.sentValid || video.sent.size() != total;
  std::vector<bool> changed(video.rows, full);
  bool any = full;
  if (!full) {
    for (int r = 0; r < video.rows; ++r) {
      auto first = shown.begin() + r * screenCols;
      if (!std::equal(first, first + screenCols, video.sent.begin() + r * screenCols)) {
        changed[r] = true;
        any = true;
      }
    }
  }
  if (any) {
    // std::vector<bool> has no contiguous storage; the terminal takes a span of bool.
    auto flags = std::make_unique<bool[]>(video.rows);
    for (int r = 0; r < video.rows; ++r) flags[r] = changed[r];
    video.terminal->draw(shown, video.rows, std::span<const bool>(flags.get(), video.rows));
    video.sent = std::move(shown);
    video.sentValid = true;
  }
  // The cursor is sent after any drawing, even if it has not moved, as well as whenever its
  // position or visibility differs from what was last sent.
  if (any || video.cursorRow != video.sentCursorRow || video.cursorCol != video.sentCursorCol ||
      video.cursorVisible != video.sentCursorVisible) {
    video.terminal->moveCursor(video.cursorRow, video.cursorCol, video.cursorVisible);
    video.sentCursorRow = video.cursorRow;
    video.sentCursorCol = video.cursorCol;
    video.sentCursorVisible = video.cursorVisible;
  }
}

// Both the cell and cursor records are invalidated, so the next flush sends everything.
void invalidate() {
  video.sentValid = false;
  video.sentCursorRow = -1;
  if (video.terminal) video.terminal->invalidate();
}

}  // namespace kit
