// The window stack. Each window keeps its own cells (border and inside); the screen
// shows the base layer with the windows drawn over it, bottom to top.
#include "kit/window.h"

#include <algorithm>
#include <array>
#include <span>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/screen_internal.h"
#include "kit/utf8.h"
#include "kit/video.h"

namespace kit {
namespace {

// Border characters: top-left, top, top-right, left, right, bottom-left, bottom,
// bottom-right.
constexpr std::array<std::array<std::uint8_t, 8>, 5> borderChars{{
    {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC},
    {0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD},
    {0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE},
    {0xDC, 0xDC, 0xDC, 0xDD, 0xDE, 0xDF, 0xDF, 0xDF},
}};

// One open window: its rectangle is in screen coordinates, inclusive, border included, and cells
// holds width × height cells row by row, the border cells among them. composeWindows copies these
// cells onto the screen, so every write here goes into cells and then marks the screen dirty.
struct Window {
  WindowHandle handle = 0;
  int top = 0, left = 0, bottom = 0, right = 0;
  bool border = false;
  std::uint8_t borderAttr = 0x07, textAttr = 0x07;
  std::vector<Cell> cells;
  bool shadow = false;
  std::uint8_t shadowAttr = 0x08;
  int curRow = 0, curCol = 0;
  // The hardware cursor as it was when the window opened; closeAt puts it back only when this
  // window is the active one at the time it closes.
  int savedCursorRow = 0, savedCursorCol = 0;

  int width() const { return right - left + 1; }
  int inset() const { return border ? 1 : 0; }
  // With a border one row is taken off at each end: top 2, bottom 6 gives 6 - 2 + 1 - 2 = 3 inside
  // rows, and a two-row bordered window has none.
  int insideRows() const { return bottom - top + 1 - 2 * inset(); }
  int insideCols() const { return width() - 2 * inset(); }
  // Cell at a position relative to the window's top-left corner (border included).
  Cell& at(int row, int col) { return cells[row * width() + col]; }
  // Adds the inset only and checks no bounds, so callers must clip row and col to insideRows and
  // insideCols themselves.
  Cell& inside(int row, int col) { return at(row + inset(), col + inset()); }
};

// The single window state of the module. nextHandle only grows, so handles are not reused until
// resetWindows puts it back to 1.
struct WindowState {
  std::vector<Window> stack;  // bottom to top; the last one is active
  WindowHandle nextHandle = 1;
};

WindowState windows;

// Points into the vector, so the pointer goes stale after any push_back or erase on the stack (an
// open or close).
Window* active() { return windows.stack.empty() ? nullptr : &windows.stack.back(); }

std::vector<Window>::iterator findWindow(WindowHandle handle) {
  return std::find_if(windows.stack.begin(), windows.stack.end(),
                      [handle](const Window& w) { return w.handle == handle; });
}

// Screen position of the window cursor: the corner, plus 1 for a border, plus the inside position.
void placeHardwareCursor(const Window& w) {
  setCursor(w.top + w.inset() + w.curRow, w.left + w.inset() + w.curCol);
}

void blankInsideRow(Window& w, int row) {
  for (int c = 0; c < w.insideCols(); ++c) w.inside(row, c) = Cell{' ', w.textAttr};
}

// Move inside rows [0, rows) up by n (direction 1) or down by n (0).
void shiftInside(Window& w, int n, int direction) {
  // n is clamped to the inside height, so an n at or above it blanks the whole inside. For
  // example, 5 rows moved up by 2: rows 0..2 take rows 2..4, then rows 3 and 4 are blanked.
  int rows = w.insideRows();
  n = std::clamp(n, 0, rows);
  if (n == 0) return;
  if (direction == 1) {
    for (int r = 0; r + n < rows; ++r)
      for (int c = 0; c < w.insideCols(); ++c) w.inside(r, c) = w.inside(r + n, c);
    for (int r = rows - n; r < rows; ++r) blankInsideRow(w, r);
  } else {
    // Any direction other than 1 moves down. The copy runs from the bottom up so each source row
    // is read before it is overwritten.
    for (int r = rows - 1; r - n >= 0; --r)
      for (int c = 0; c < w.insideCols(); ++c) w.inside(r, c) = w.inside(r - n, c);
    for (int r = 0; r < n; ++r) blankInsideRow(w, r);
  }
}

void closeAt(std::vector<Window>::iterator it) {
  // Taken before erase, which invalidates it. Closing a window below the top one leaves the
  // hardware cursor where it is.
  bool wasActive = (it + 1 == windows.stack.end());
  int row = it->savedCursorRow, col = it->savedCursorCol;
  windows.stack.erase(it);
  if (wasActive) setCursor(row, col);
  detail::markDirty();
}

}  // namespace

namespace detail {
// Copies each window over the base layer, bottom to top, so later windows cover earlier ones. Rows
// at or past rows are skipped, which covers a window opened before the screen lost rows; columns
// need no check because openWindow keeps right below screenCols.
void composeWindows(std::span<Cell> screen, int rows) {
  for (const Window& w : windows.stack) {
    for (int r = w.top; r <= w.bottom && r < rows; ++r)
      for (int c = w.left; c <= w.right; ++c)
        screen[r * screenCols + c] = w.cells[(r - w.top) * w.width() + (c - w.left)];
    if (!w.shadow) continue;
    // The shadow keeps the characters beneath and recolours them.
    auto shade = [&](int r, int c) {
      if (r >= 0 && r < rows && c >= 0 && c < screenCols) screen[r * screenCols + c].attr = w.shadowAttr;
    };
    // The shadow covers two columns right of the window from one row below its top to one row
    // below its bottom, plus the row under it from left + 2. Window rows 2..6, columns 10..20:
    // columns 21-22 of rows 3..7, and row 7 columns 12..20. It recolours whatever is composed
    // there, lower windows included.
    for (int r = w.top + 1; r <= w.bottom + 1; ++r)
      for (int c = w.right + 1; c <= w.right + 2; ++c) shade(r, c);
    for (int c = w.left + 2; c <= w.right; ++c) shade(w.bottom + 1, c);
  }
}
}  // namespace detail

WindowHandle openWindow(int top, int left, int bottom, int right, int borderStyle,
                        std::uint8_t borderAttr, std::uint8_t textAttr) {
  // Only styles 0 to 4 give a border; BorderNone or any out-of-range value means none, which also
  // keeps the borderChars index inside the table.
  bool border = borderStyle >= BorderSingle && borderStyle < BorderNone;
  int minSpan = border ? 1 : 0;
  if (top < 0 || left < 0 || bottom >= screenRows() || right >= screenCols) return 0;
  // A bordered window needs at least two rows and two columns for its corners; one without a
  // border may be a single cell. An inverted rectangle fails here, before a handle is taken.
  if (bottom - top < minSpan || right - left < minSpan) return 0;

  Window w;
  w.handle = windows.nextHandle++;
  w.top = top;
  w.left = left;
  w.bottom = bottom;
  w.right = right;
  w.border = border;
  w.borderAttr = borderAttr;
  w.textAttr = textAttr;
  w.cells.assign(static_cast<std::size_t>(bottom - top + 1) * w.width(), Cell{' ', textAttr});
  if (border) {
    const auto& b = borderChars[borderStyle];
    // h and wd are the offsets of the last row and column. The edge loops stop short of the
    // corners, which are written after them.
    int h = bottom - top, wd = right - left;
    for (int c = 1; c < wd; ++c) {
      w.at(0, c) = Cell{b[1], borderAttr};
      w.at(h, c) = Cell{b[6], borderAttr};
    }
    for (int r = 1; r < h; ++r) {
      w.at(r, 0) = Cell{b[3], borderAttr};
      w.at(r, wd) = Cell{b[4], borderAttr};
    }
    w.at(0, 0) = Cell{b[0], borderAttr};
    w.at(0, wd) = Cell{b[2], borderAttr};
    w.at(h, 0) = Cell{b[5], borderAttr};
    w.at(h, wd) = Cell{b[7], borderAttr};
  }
  // Read before the new window moves the cursor to its own inside (0, 0), so closing it can put
  // the cursor back.
  w.savedCursorRow = cursorRow();
  w.savedCursorCol = cursorCol();
  windows.stack.push_back(std::move(w));
  placeHardwareCursor(windows.stack.back());
  detail::markDirty();
  return windows.stack.back().handle;
}

// room is the top border's length between the corners. Width 20 gives room 18; a centred "Title"
// (5) starts at 1 + (18 - 5) / 2 = 7. Each byte is stored as one cell, with no UTF-8 decoding.
void setTitle(std::string_view title, TitlePos pos, std::uint8_t attr) {
  Window* w = active();
  if (!w || !w->border) return;
  int room = w->width() - 2;
  if (room <= 0) return;
  int len = std::min(static_cast<int>(title.size()), room);
  int start = 1;
  if (pos == TitlePos::Center) start = 1 + (room - len) / 2;
  if (pos == TitlePos::Right) start = 1 + room - len;
  for (int i = 0; i < len; ++i) w->at(0, start + i) = Cell{static_cast<std::uint8_t>(title[i]), attr};
  detail::markDirty();
}

void addShadow(std::uint8_t attr) {
  Window* w = active();
  if (!w) return;
  w->shadow = true;
  w->shadowAttr = attr;
  detail::markDirty();
}

// rotate moves the found window to the top and keeps the others in their order; no saved cursor
// changes.
bool activateWindow(WindowHandle handle) {
  auto it = findWindow(handle);
  if (it == windows.stack.end()) return false;
  std::rotate(it, it + 1, windows.stack.end());
  placeHardwareCursor(windows.stack.back());
  detail::markDirty();
  return true;
}

WindowHandle activeWindow() { return active() ? active()->handle : 0; }

bool windowOpen(WindowHandle handle) { return findWindow(handle) != windows.stack.end(); }

void clearWindow() {
  Window* w = active();
  if (!w) return;
  for (int r = 0; r < w->insideRows(); ++r) blankInsideRow(*w, r);
  w->curRow = w->curCol = 0;
  placeHardwareCursor(*w);
  detail::markDirty();
}

void closeWindow() {
  if (!windows.stack.empty()) closeAt(windows.stack.end() - 1);
}

void closeWindow(WindowHandle handle) {
  auto it = findWindow(handle);
  if (it != windows.stack.end()) closeAt(it);
}

// Closes top down, and each close of the active window restores its saved cursor, so the cursor
// ends where it was before the bottom window opened.
void closeAllWindows() {
  while (!windows.stack.empty()) closeWindow();
}

int windowCount() { return static_cast<int>(windows.stack.size()); }

// Without an active window these report 0 sizes and positions and attribute 0x07.
int windowRows() { return active() ? active()->insideRows() : 0; }
int windowCols() { return active() ? active()->insideCols() : 0; }
int windowTop() { return active() ? active()->top : 0; }
int windowLeft() { return active() ? active()->left : 0; }
int windowBottom() { return active() ? active()->bottom : 0; }
int windowRight() { return active() ? active()->right : 0; }
bool windowHasBorder() { return active() && active()->border; }
std::uint8_t windowBorderAttr() { return active() ? active()->borderAttr : 0x07; }
std::uint8_t windowTextAttr() { return active() ? active()->textAttr : 0x07; }

void setTextAttr(std::uint8_t attr) {
  if (Window* w = active()) w->textAttr = attr;
}

void gotoXY(int row, int col) {
  Window* w = active();
  if (!w) return;
  // max(0, ...) keeps the clamp range valid for a window with no inside (a two-row bordered one),
  // where the cursor then stays at 0.
  w->curRow = std::clamp(row, 0, std::max(0, w->insideRows() - 1));
  w->curCol = std::clamp(col, 0, std::max(0, w->insideCols() - 1));
  placeHardwareCursor(*w);
}

int windowCursorRow() { return active() ? active()->curRow : 0; }
int windowCursorCol() { return active() ? active()->curCol : 0; }

namespace {

// One cell per byte, so text in CP437 is shown as it is.
std::vector<Cell> bytesAsCells(std::string_view text, std::uint8_t attr) {
  std::vector<Cell> cells;
  cells.reserve(text.size());
  for (char ch : text) cells.push_back(Cell{static_cast<std::uint8_t>(ch), attr});
  return cells;
}

// One cell per character that cellChars yields from the UTF-8 text, each built by charCell.
std::vector<Cell> nameAsCells(std::string_view utf8, std::uint8_t attr) {
  std::vector<Cell> cells;
  for (char32_t ch : cellChars(utf8)) cells.push_back(charCell(ch, attr));
  return cells;
}

// A row outside the inside drops the whole write. Columns left of 0 are skipped and those past the
// right edge cut, so "abcd" at col -2 shows "cd" at columns 0 and 1. The window cursor does not
// move.
void writeCellsAt(int row, int col, std::span<const Cell> cells) {
  Window* w = active();
  if (!w || row < 0 || row >= w->insideRows()) return;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    int c = col + static_cast<int>(i);
    if (c >= w->insideCols()) break;
    if (c >= 0) w->inside(row, c) = cells[i];
  }
  detail::markDirty();
}

// offset counts from the left border column, so it may land on a corner. Left 10, right 30, 17
// cells at offset 5: the last cell would be at 10 + 5 + 16 = 31 > 30, so WinTooWide and nothing is
// written. Border 0 is the top row; any other value is the bottom.
int putBorderCells(std::span<const Cell> cells, int border, int offset) {
  Window* w = active();
  if (!w) return WinNoActive;
  if (!w->border) return WinNoBorder;
  int len = static_cast<int>(cells.size());
  if (offset < 0 || w->left + offset + len - 1 > w->right) return WinTooWide;
  int row = border == 0 ? 0 : w->bottom - w->top;
  for (int i = 0; i < len; ++i) w->at(row, offset + i) = cells[static_cast<std::size_t>(i)];
  detail::markDirty();
  return WinOk;
}

}  // namespace

void writeAt(int row, int col, std::uint8_t attr, std::string_view text) {
  writeCellsAt(row, col, bytesAsCells(text, attr));
}

void writeNameAt(int row, int col, std::uint8_t attr, std::string_view utf8) {
  writeCellsAt(row, col, nameAsCells(utf8, attr));
}

void writeRepeat(int row, int col, std::uint8_t attr, std::uint8_t ch, int n) {
  // n of 0 or below writes nothing.
  if (n > 0) writeAt(row, col, attr, std::string(static_cast<std::size_t>(n), static_cast<char>(ch)));
}

// Wrapping is lazy: a line that fills the last column leaves curCol equal to the width, and only
// the next printable byte moves to a new line. On the last row a new line scrolls the inside up by
// one. '\r' only returns to column 0; every other byte, control bytes included, is drawn as a
// character.
void writeText(std::string_view text) {
  Window* w = active();
  if (!w || w->insideRows() <= 0 || w->insideCols() <= 0) return;
  auto newLine = [w] {
    w->curCol = 0;
    if (w->curRow + 1 < w->insideRows()) {
      ++w->curRow;
    } else {
      shiftInside(*w, 1, 1);
    }
  };
  for (char ch : text) {
    if (ch == '\n') {
      newLine();
      continue;
    }
    if (ch == '\r') {
      w->curCol = 0;
      continue;
    }
    if (w->curCol >= w->insideCols()) newLine();
    w->inside(w->curRow, w->curCol) = Cell{static_cast<std::uint8_t>(ch), w->textAttr};
    ++w->curCol;
  }
  // The cursor rests after the text; at the right edge it stays on the last column
  // until the next character wraps.
  setCursor(w->top + w->inset() + w->curRow,
            w->left + w->inset() + std::min(w->curCol, w->insideCols() - 1));
  detail::markDirty();
}

// The first vsnprintf, run on a copy of the arguments, only measures; the copy is needed because
// that pass uses them up. The buffer gets one extra byte for the terminator, which resize then
// drops. A format error (negative length) or an empty result writes nothing.
void writeFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int len = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (len > 0) {
    std::string text(static_cast<std::size_t>(len) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(len));
    writeText(text);
  }
  va_end(args);
}

int putBorderText(std::string_view text, int border, int offset, std::uint8_t attr) {
  return putBorderCells(bytesAsCells(text, attr), border, offset);
}

int putBorderName(std::string_view utf8, int border, int offset, std::uint8_t attr) {
  return putBorderCells(nameAsCells(utf8, attr), border, offset);
}

// Only perimeter cells are accepted. For a 20 × 5 window lastRow is 4 and lastCol 19: (2, 19) is
// on the right border, while (2, 5) lies inside and gives WinBadRect.
int putBorderCell(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  Window* w = active();
  if (!w) return WinNoActive;
  if (!w->border) return WinNoBorder;
  const int lastRow = w->bottom - w->top, lastCol = w->width() - 1;
  const bool inside = row > 0 && row < lastRow && col > 0 && col < lastCol;
  if (row < 0 || row > lastRow || col < 0 || col > lastCol || inside) return WinBadRect;
  w->at(row, col) = Cell{ch, attr};
  detail::markDirty();
  return WinOk;
}

// The window cursor stays where it is; only the text moves.
int scrollWindowText(int n, int direction) {
  Window* w = active();
  if (!w) return WinNoActive;
  shiftInside(*w, n, direction);
  detail::markDirty();
  return WinOk;
}

// Empties the stack and restarts handles at 1 without putting back any saved cursor.
void resetWindows() {
  windows = WindowState{};
  detail::markDirty();
}

}  // namespace kit
