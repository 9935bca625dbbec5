// The kit's screen: rows x 80 cells of a character (a CP437 byte, or for names any
// Unicode character) and a PC attribute byte.
// Everything is drawn into this buffer; flush() sends only the changed cells to the
// terminal.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

constexpr int screenCols = 80;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  // A character code page 437 does not have (a name in UTF-8): shown instead of ch,
  // which then holds '?'. 0 for every CP437 cell.
  char32_t uni = 0;
  bool operator==(const Cell&) const = default;
};

class Terminal;

// Video set-up: attaches the terminal and reads its height as the start row count
// (25, 43, 50 or 60; any other height is taken as 25). Clears the screen buffer.
void videoInit(Terminal& terminal);
// Detaches the terminal and puts every kit module back to its start values.
void videoShutdown();

int startRows();
// Number of rows in use (the screen buffer's height).
int screenRows();
// Switch to 25, 43 or 50 rows. Returns false for any other count.
bool setScreenRows(int rows);

// The monochrome rule: every attribute drawn is mapped through monoAttr when on.
void setMonochrome(bool on);
bool monochrome();
std::uint8_t monoAttr(std::uint8_t attr);

// Fill a rectangle of the screen (below every window) with one character and attribute.
void fillRect(int top, int left, int bottom, int right, std::uint8_t ch, std::uint8_t attr);
void clearScreen(std::uint8_t attr = 0x07);

// Hardware cursor.
void setCursor(int row, int col);
int cursorRow();
int cursorCol();
void showCursor();
void hideCursor();
bool cursorVisible();
// The cursor hidden for a scope and shown again after it when it was visible before.
struct HiddenCursor {
  bool wasVisible = cursorVisible();
  HiddenCursor() { hideCursor(); }
  ~HiddenCursor() {
    if (wasVisible) showCursor();
  }
  HiddenCursor(const HiddenCursor&) = delete;
  HiddenCursor& operator=(const HiddenCursor&) = delete;
};

// What the screen shows now, after all windows: for tests and for screen saves.
Cell cellAt(int row, int col);
// The characters of one row (CP437 bytes), 80 long.
std::string rowText(int row);

// The whole screen and cursor, kept aside and put back (DOS shell, colour picker).
struct ScreenImage {
  std::vector<Cell> cells;
  int rows = 0;
  int cursorRow = 0, cursorCol = 0;
  bool cursorVisible = false;
};
ScreenImage saveScreen();
void restoreScreen(const ScreenImage& image);

// Hand the terminal to another program (the shell) and take it back; the screen is
// drawn again in full afterwards. With ClearOnSuspend::Yes the terminal's screen is
// cleared once it is handed over, so the other program starts on an empty screen.
enum class ClearOnSuspend { No, Yes };
void suspendTerminal(ClearOnSuspend clear = ClearOnSuspend::No);
void resumeTerminal();
// Ring the terminal bell (BEL).
void terminalBell();

// Send what changed since the last flush to the terminal. Key reading flushes first.
void flush();
// Forget what the terminal shows, so the next flush redraws every cell.
void invalidate();

}  // namespace kit
