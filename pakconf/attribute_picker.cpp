#include "pakconf/attribute_picker.h"

#include <array>
#include <string>

#include "kit/input.h"
#include "kit/keys.h"
#include "kit/video.h"
#include "kit/window.h"

namespace pakconf {

namespace {

constexpr int gridTop = 1, gridLeft = 1, gridRows = 18, gridCols = 28;
constexpr std::uint8_t gridGreen = 0x20;
constexpr std::uint8_t frameWhite = 0x0F;

using GridImage = std::array<std::array<kit::Cell, gridCols>, gridRows>;

// Row and column inside the grid of the 'x' of a colour pair.
int cellRow(int foreground) { return 1 + foreground; }
int cellCol(int background) { return 2 + 3 * background + 1; }

// The grid: an empty green row above and below, between them a row per foreground
// with two green blanks, " x " in each of the eight attributes and two green blanks.
const GridImage& gridImage() {
  static const GridImage image = [] {
    GridImage g;
    for (auto& row : g) row.fill(kit::Cell{' ', gridGreen});
    for (int fg = 0; fg < 16; ++fg)
      for (int bg = 0; bg < 8; ++bg) {
        const auto attr = static_cast<std::uint8_t>(fg + 16 * bg);
        const int col = cellCol(bg);
        g[cellRow(fg)][col - 1] = kit::Cell{' ', attr};
        g[cellRow(fg)][col] = kit::Cell{'x', attr};
        g[cellRow(fg)][col + 1] = kit::Cell{' ', attr};
      }
    return g;
  }();
  return image;
}

// The grid with a white single-line box around the current cell, each box character
// on the background of the grid cell it covers.
GridImage framedGrid(int foreground, int background) {
  GridImage g = gridImage();
  const int row = cellRow(foreground), col = cellCol(background);
  auto put = [&g](int r, int c, std::uint8_t ch) {
    g[r][c] = kit::Cell{ch, static_cast<std::uint8_t>((g[r][c].attr & 0x70) | frameWhite)};
  };
  put(row - 1, col - 2, 0xDA);
  put(row - 1, col + 2, 0xBF);
  put(row + 1, col - 2, 0xC0);
  put(row + 1, col + 2, 0xD9);
  for (int c = col - 1; c <= col + 1; ++c) {
    put(row - 1, c, 0xC4);
    put(row + 1, c, 0xC4);
  }
  put(row, col - 2, 0xB3);
  put(row, col + 2, 0xB3);
  return g;
}

void drawGrid(const GridImage& g) {
  for (int r = 0; r < gridRows; ++r)
    for (int c = 0; c < gridCols; ++c)
      kit::writeAt(r, c, g[r][c].attr, std::string(1, static_cast<char>(g[r][c].ch)));
}

// The grid's own window; closing it shows again what lay beneath, and the cursor is
// put back where it was.
class GridWindow {
 public:
  GridWindow()
      : cursorRow_(kit::cursorRow()), cursorCol_(kit::cursorCol()),
        cursorVisible_(kit::cursorVisible()),
        handle_(kit::openWindow(gridTop, gridLeft, gridTop + gridRows - 1, gridLeft + gridCols - 1,
                                kit::BorderNone, gridGreen, gridGreen)) {
    kit::hideCursor();
  }
  ~GridWindow() {
    if (handle_ != 0 && kit::windowOpen(handle_)) kit::closeWindow(handle_);
    kit::setCursor(cursorRow_, cursorCol_);
    if (cursorVisible_) kit::showCursor();
    else kit::hideCursor();
  }
  GridWindow(const GridWindow&) = delete;
  GridWindow& operator=(const GridWindow&) = delete;
  bool open() const { return handle_ != 0; }

 private:
  int cursorRow_, cursorCol_;
  bool cursorVisible_;
  kit::WindowHandle handle_;
};

}  // namespace

std::uint8_t pickAttribute(std::uint8_t attr) {
  GridWindow window;
  if (!window.open()) return attr;
  int foreground = attr & 0x0F;
  // A blink bit (only from a hand-made file) is dropped: the grid has backgrounds 0 to 7.
  int background = (attr >> 4) & 0x07;
  for (;;) {
    drawGrid(framedGrid(foreground, background));
    const kit::Event event = kit::nextEvent();
    if (event.kind != kit::Event::Kind::Key) continue;
    const kit::KeyCode key = event.key;
    if (key == kit::keys::Esc) return attr;
    if (key == kit::keys::Enter || key == kit::keys::CtrlEnter)
      return static_cast<std::uint8_t>(foreground + 16 * background);
    if (key == kit::keys::Up) foreground = (foreground + 15) % 16;
    if (key == kit::keys::Down) foreground = (foreground + 1) % 16;
    if (key == kit::keys::Left) background = (background + 7) % 8;
    if (key == kit::keys::Right) background = (background + 1) % 8;
  }
}

}  // namespace pakconf
