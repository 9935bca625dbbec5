// Pick lists: one line per row in a window, a bar, scrolling when the list is longer.
#include "kit/picklist.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "kit/keys.h"
#include "kit/video.h"
#include "kit/window.h"

namespace kit {
namespace {

// The list's window and the cursor state, put back however the list ends.
class ListWindow {
 public:
  ListWindow(int top, int left, int bottom, int right, const PickList& list)
      : cursorWasVisible_(cursorVisible()),
        handle_(openWindow(top, left, bottom, right, list.borderStyle, list.borderAttr,
                           list.textAttr)) {}
  ~ListWindow() {
    if (handle_ != 0 && windowOpen(handle_)) closeWindow(handle_);
    if (cursorWasVisible_) showCursor();
  }
  ListWindow(const ListWindow&) = delete;
  ListWindow& operator=(const ListWindow&) = delete;
  WindowHandle handle() const { return handle_; }

 private:
  bool cursorWasVisible_;
  WindowHandle handle_;
};

struct ListView {
  int count = 0;
  int rows = 1, cols = 1;
  int first = 0;  // index shown on the top row
  int current = 0;

  void keepInView() {
    current = std::clamp(current, 0, count - 1);
    first = std::clamp(first, 0, std::max(0, count - rows));
    if (current < first) first = current;
    if (current >= first + rows) first = current - rows + 1;
  }
};

void drawList(const PickList& list, std::span<const std::string> lines, const ListView& view) {
  for (int r = 0; r < view.rows; ++r) {
    const int index = view.first + r;
    const std::uint8_t attr = index == view.current ? list.barAttr : list.textAttr;
    writeRepeat(r, 0, index < view.count ? attr : list.textAttr, ' ', view.cols);
    if (index < view.count) writeAt(r, 0, attr, lines[index]);
  }
}

}  // namespace

int pickList(const PickList& list, std::span<const std::string> lines) {
  if (lines.empty()) return -1;
  const int border = list.borderStyle == BorderNone ? 0 : 1;
  int left = list.left, right = list.right;
  if (right < 0) {
    std::size_t widest = 1;
    for (const std::string& line : lines) widest = std::max(widest, line.size());
    const int width = std::min(static_cast<int>(widest) + 2 * border, screenCols);
    left = std::clamp(left, 0, screenCols - width);
    right = left + width - 1;
  }
  const int bottom = std::min(list.bottom, screenRows() - 1);
  ListWindow window(list.top, left, bottom, right, list);
  if (window.handle() == 0) return -1;
  if (list.onOpen) list.onOpen();
  activateWindow(window.handle());
  hideCursor();

  ListView view;
  view.count = static_cast<int>(lines.size());
  view.rows = std::max(windowRows(), 1);
  view.cols = windowCols();
  view.current = list.initial;
  view.keepInView();
  const int insideTop = list.top + border;

  bool redraw = true;
  for (;;) {
    if (redraw) {
      activateWindow(window.handle());
      drawList(list, lines, view);
      redraw = false;
    }
    if (mouseSupport()) {
      // Mouse events come as they are, so the pointer's position picks the line:
      // moving over a line brings the bar there, the left button chooses it, the
      // right button leaves.
      if (std::optional<MouseEvent> ev = pollMouse()) {
        if (ev->press && (ev->buttons & 2)) return -1;
        const int row = ev->row - insideTop;
        const int index = view.first + row;
        const bool onLine = row >= 0 && row < view.rows && index < view.count &&
                            ev->col >= left + border && ev->col <= right - border;
        if (!onLine) continue;
        if (ev->press && (ev->buttons & 1)) return index;
        if (!ev->press && index != view.current) {
          view.current = index;
          redraw = true;
        }
        continue;
      }
      if (!keyWaiting()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        continue;
      }
    }
    const KeyCode key = getKey();
    if (key == keys::Esc) return -1;
    if (key == keys::Enter) return view.current;
    if (key == keys::Up) {
      --view.current;
    } else if (key == keys::Down) {
      ++view.current;
    } else if (key == keys::PgUp) {
      view.current -= view.rows;
      view.first -= view.rows;
    } else if (key == keys::PgDn) {
      view.current += view.rows;
      view.first += view.rows;
    } else if (key == keys::Home) {
      view.current = 0;
    } else if (key == keys::End) {
      view.current = view.count - 1;
    }
    view.keepInView();
    redraw = true;
  }
}

}  // namespace kit
