// Windows: a stack of boxed areas drawn over the screen. A window's rectangle
// includes its border; positions inside count from the first cell inside the border.
// Closing a window shows again what lay beneath it.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <string_view>

namespace kit {

// Border styles: 0 single lines, 1 double lines, 2 double vertical and single
// horizontal, 3 double horizontal and single vertical, 4 half blocks, 5 no border.
enum BorderStyle { BorderSingle = 0, BorderDouble = 1, BorderDoubleVert = 2, BorderDoubleHorz = 3,
                   BorderHalfBlock = 4, BorderNone = 5 };

enum class TitlePos { Left, Center, Right };

// Error codes of window operations (as the callers of the kit test them).
enum WindowError { WinOk = 0, WinNoActive = 4, WinTooWide = 8, WinNoBorder = 10, WinBadRect = 11 };

using WindowHandle = int;  // > 0; 0 means none

// Open a window and make it the active one. Returns 0 when the rectangle does not fit
// the screen's 80 columns and its row count, or is inverted.
WindowHandle openWindow(int top, int left, int bottom, int right, int borderStyle,
                        std::uint8_t borderAttr, std::uint8_t textAttr);
// Title on the top border, cut to the border's length.
void setTitle(std::string_view title, TitlePos pos, std::uint8_t attr);
// Shadow of the active window: one row below and two columns right, attribute attr
// (the characters beneath stay, drawn in attr).
void addShadow(std::uint8_t attr);
// Make a window the active one, in front of the others. False when there is none.
bool activateWindow(WindowHandle handle);
WindowHandle activeWindow();
bool windowOpen(WindowHandle handle);
// Clear the inside of the active window in its text attribute; cursor to (0, 0).
void clearWindow();
// Close the active window (the one below it becomes active), or a given window.
void closeWindow();
void closeWindow(WindowHandle handle);
void closeAllWindows();
int windowCount();

// Geometry of the active window, inside the border.
int windowRows();
int windowCols();
int windowTop();     // screen row of the top border (or of the first row without one)
int windowLeft();
int windowBottom();
int windowRight();
bool windowHasBorder();
std::uint8_t windowBorderAttr();
std::uint8_t windowTextAttr();

// The active window's text attribute, used by the writes that take none.
void setTextAttr(std::uint8_t attr);
// Window cursor (inside position); writeText moves it. Also moves the hardware cursor.
void gotoXY(int row, int col);
int windowCursorRow();
int windowCursorCol();

// Write at an inside position in an attribute; clipped at the right edge.
void writeAt(int row, int col, std::uint8_t attr, std::string_view text);
// Write a name (a file name, a path, a program's message) given in the terminal's
// UTF-8, one cell a character (kit/utf8.h); clipped at the right edge.
void writeNameAt(int row, int col, std::uint8_t attr, std::string_view utf8);
// Write a character repeated n times at an inside position.
void writeRepeat(int row, int col, std::uint8_t attr, std::uint8_t ch, int n);
// Write at the window cursor in the text attribute; "\n" moves to the start of the
// next inside row (scrolling the inside up at the bottom).
void writeText(std::string_view text);
// Formatted write at the window cursor (printf formats).
void writeFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Write straight onto the top (border 0) or bottom (1) border row of the active window,
// starting at the window's left column plus offset. Returns WinOk, WinNoActive,
// WinNoBorder or WinTooWide (nothing written on error).
int putBorderText(std::string_view text, int border, int offset, std::uint8_t attr);
// putBorderText for a name in UTF-8.
int putBorderName(std::string_view utf8, int border, int offset, std::uint8_t attr);

// Write one character onto a border cell of the active window; row and col count from
// its top-left corner (the scroll arrows of a list stand in the right border). Returns
// WinOk, WinNoActive, WinNoBorder, or WinBadRect for a cell that is not on the border.
int putBorderCell(int row, int col, std::uint8_t ch, std::uint8_t attr);

// Move the inside of the active window by n lines, up (direction 1) or down (0); the
// freed lines are blank in the text attribute. Returns WinOk or WinNoActive.
int scrollWindowText(int n, int direction);

// A window opened for a scope and closed with it (unless already closed). Without a
// window (the rectangle did not fit) it converts to false.
class ScopedWindow {
 public:
  ScopedWindow(int top, int left, int bottom, int right, int borderStyle, std::uint8_t borderAttr,
               std::uint8_t textAttr)
      : handle_(openWindow(top, left, bottom, right, borderStyle, borderAttr, textAttr)) {}
  ~ScopedWindow() {
    if (handle_ != 0 && windowOpen(handle_)) closeWindow(handle_);
  }
  ScopedWindow(const ScopedWindow&) = delete;
  ScopedWindow& operator=(const ScopedWindow&) = delete;
  WindowHandle handle() const { return handle_; }
  explicit operator bool() const { return handle_ != 0; }

 private:
  WindowHandle handle_;
};

// Puts the window stack back to its start values (tests).
void resetWindows();

}  // namespace kit
