// Pick lists: one line per row in a window, a bar, scrolling when the list is longer.
#include "kit/picklist.h"

#include <algorithm>

#include "kit/input.h"
#include "kit/keys.h"
#include "kit/listview.h"
#include "kit/utf8.h"
#include "kit/video.h"
#include "kit/window.h"

namespace kit {
namespace {

// The list's window and the cursor state, put back however the list ends.
class ListWindow {
 public:
  // Reads the cursor's visibility before the window opens, so the destructor can put back the
  // state the caller had; a handle of 0 means the window could not be opened.
  ListWindow(int top, int left, int bottom, int right, const PickList& list)
      : cursorWasVisible_(cursorVisible()),
        handle_(openWindow(top, left, bottom, right, list.borderStyle, list.borderAttr,
                           list.textAttr)) {}
  // Closes the window only while it is still open, and shows the cursor again only if it was
  // visible on entry, on every return path of pickList.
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

}  // namespace

int pickList(const PickList& list, std::span<const std::string> lines) {
  if (lines.empty()) return -1;
  const int border = list.borderStyle == BorderNone ? 0 : 1;
  int left = list.left, right = list.right;
  // A negative right means the width is measured from the lines. For example, with a widest line
  // of 10 cells and a border, width is 12; a left of 75 is clamped to screenCols - 12 so the
  // window stays on screen.
  if (right < 0) {
    // Starting at 1 keeps the inside at least one column wide even when every line is empty.
    int widest = 1;
    for (const std::string& line : lines)
      widest = std::max(widest, list.names ? cellWidth(line) : static_cast<int>(line.size()));
    const int width = std::min(widest + 2 * border, screenCols);
    left = std::clamp(left, 0, screenCols - width);
    right = left + width - 1;
  }
  // The bottom is clipped to the last screen row; the view below gets at least one row even if the
  // window has none inside.
  const int bottom = std::min(list.bottom, screenRows() - 1);
  ListWindow window(list.top, left, bottom, right, list);
  // The ListWindow destructor still runs here, restoring the cursor.
  if (window.handle() == 0) return -1;
  if (list.onOpen) list.onOpen();
  activateWindow(window.handle());
  hideCursor();

  // One line per row across the inside; the bar follows the pointer.
  ListView view(static_cast<int>(lines.size()), std::max(windowRows(), 1));
  view.geometry.insideTop = list.top + border;
  view.geometry.insideLeft = left + border;
  view.geometry.entryWidth = windowCols();
  view.options.pointerMovesBar = true;
  view.show(0, list.initial);
  // Rows past the last line are cleared in textAttr; the bar attribute is used only on a real
  // line.
  const DrawEntry drawLine = [&](int index, int row, int col, bool isCurrent) {
    const bool isLine = index < view.count();
    const std::uint8_t attr = isLine && isCurrent ? list.barAttr : list.textAttr;
    writeRepeat(row, col, attr, ' ', view.geometry.entryWidth);
    if (!isLine) return;
    if (list.names)
      writeNameAt(row, col, attr, lines[index]);
    else
      writeAt(row, col, attr, lines[index]);
  };
  drawListPage(view, drawLine);

  for (;;) {
    const Event event = nextEvent();
    ListResult r;
    // Paging moves both the first shown line and the current line by one page, so the bar keeps
    // its row on the page.
    if (event.isKey(keys::PgUp) || event.isKey(keys::PgDn)) {
      // A pick list pages by a whole page, stopping on the first or last line.
      const int step = event.isKey(keys::PgUp) ? -view.rows() : view.rows();
      r.action = ListAction::Moved;
      r.change = view.show(view.first() + step, view.current() + step);
    } else if (event.kind != Event::Kind::Key || event.isKey(keys::Up) ||
               event.isKey(keys::Down) || event.isKey(keys::Home) || event.isKey(keys::End) ||
               event.isKey(keys::Enter) || event.isKey(keys::Esc)) {
      r = view.handle(event);
    }
    if (r.action == ListAction::Chosen) return r.entry;
    if (r.action == ListAction::Left) return -1;
    if (r.action != ListAction::Moved) continue;
    // The list's window is made active again before its rows are redrawn.
    activateWindow(window.handle());
    drawListChange(view, r.change, drawLine);
  }
}

}  // namespace kit
