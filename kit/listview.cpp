// The list view: page and bar arithmetic, keys, mouse, and minimal drawing.
#include "kit/listview.h"

#include <algorithm>
#include <cstdlib>

#include "kit/window.h"
#include "platform/ascii.h"

namespace kit {
namespace {

ListResult result(ListAction action, int entry = -1, ListChange change = {}) {
  return {action, entry, change};
}

}  // namespace

// Fits as many columns as leave at least two spare cells per entry, then shares out the spare
// width. Example: innerWidth 40, widest 10 gives columns 38 / 12 = 3, spare 10, gap 10 / 4 = 2,
// margin (10 % 4) / 2 = 1, so the entries start at inside columns 3, 15 and 27.
GridLayout gridLayout(int innerWidth, int widest) {
  GridLayout layout;
  widest = std::max(widest, 1);
  layout.columns = std::max(1, (innerWidth - 2) / (widest + 2));
  const int spare = std::max(0, innerWidth - layout.columns * widest);
  layout.gap = spare / (layout.columns + 1);
  layout.margin = (spare % (layout.columns + 1)) / 2;
  return layout;
}

ListView::ListView(int count, int rows, int columns)
    : count_(std::max(count, 0)), rows_(std::max(rows, 1)), columns_(std::max(columns, 1)) {}

// An empty list counts as having one row 0, so maxFirstRow stays at 0 or above.
int ListView::lastRow() const { return count_ > 0 ? (count_ - 1) / columns_ : 0; }
// Example: count 25, columns 3, rows 4 gives lastRow 8 and maxFirstRow 5, the page that ends on
// the last row.
int ListView::maxFirstRow() const { return std::max(0, lastRow() - rows_ + 1); }

int ListView::lastOnPage() const {
  // Example: firstRow 5, rows 4, columns 3 gives (9 * 3 - 1) = 26, cut to entry 24 when count is
  // 25; an empty list gives -1.
  return std::min(count_ - 1, (firstRow_ + rows_) * columns_ - 1);
}

bool ListView::onPage(int index) const {
  if (index < 0 || index >= count_) return false;
  const int row = pageRowOf(index);
  return row >= 0 && row < rows_;
}

// A cell in a gap or margin, or on an empty slot past count, gives -1.
int ListView::entryAt(int screenRow, int screenCol) const {
  const int row = screenRow - geometry.insideTop;
  const int col = screenCol - geometry.insideLeft;
  if (row < 0 || row >= rows_) return -1;
  for (int k = 0; k < columns_; ++k) {
    const int start = geometry.entryCol(k);
    if (col < start || col >= start + geometry.entryWidth) continue;
    const int index = (firstRow_ + row) * columns_ + k;
    return index < count_ ? index : -1;
  }
  return -1;
}

ListChange ListView::changeFrom(int oldFirstRow, int oldCurrent, bool scroll) const {
  ListChange change;
  const int moved = firstRow_ - oldFirstRow;
  // A page move of rows or more keeps no old row on screen, so scrolling is pointless and the
  // whole page is redrawn.
  if (moved != 0 && (!scroll || std::abs(moved) >= rows_)) {
    change.page = true;
    return change;
  }
  change.scrolled = moved;
  // The old entry may have scrolled off the page; drawEntry skips it then.
  if (oldCurrent != current_) change.previous = oldCurrent;
  return change;
}

ListResult ListView::moved(int oldFirstRow, int oldCurrent, bool scroll) const {
  if (oldFirstRow == firstRow_ && oldCurrent == current_) return result(ListAction::None);
  return result(ListAction::Moved, -1, changeFrom(oldFirstRow, oldCurrent, scroll));
}

void ListView::followBar() {
  const int row = current_ / columns_;
  if (row < firstRow_) firstRow_ = row;
  if (row >= firstRow_ + rows_) firstRow_ = row - rows_ + 1;
}

// The page is moved only when the bar leaves it, and then scroll is false, so any page move is a
// full redraw.
ListChange ListView::moveTo(int index) {
  if (count_ == 0) return {};
  const int oldFirst = firstRow_, oldCurrent = current_;
  current_ = std::clamp(index, 0, count_ - 1);
  if (!onPage(current_)) firstRow_ = std::min(current_ / columns_, maxFirstRow());
  return changeFrom(oldFirst, oldCurrent, false);
}

ListChange ListView::show(int firstEntry, int index) {
  if (count_ == 0) return {};
  const int oldFirst = firstRow_, oldCurrent = current_;
  current_ = std::clamp(index, 0, count_ - 1);
  // firstEntry is an entry index turned into its list row; followBar then pulls the page back if
  // the bar is off it.
  firstRow_ = std::clamp(firstEntry < 0 ? 0 : firstEntry / columns_, 0, maxFirstRow());
  followBar();
  return changeFrom(oldFirst, oldCurrent, false);
}

ListChange ListView::scrollBy(int n) {
  if (count_ == 0) return {};
  const int oldFirst = firstRow_, oldCurrent = current_;
  firstRow_ = std::clamp(firstRow_ + n, 0, maxFirstRow());
  // The bar moves by the rows the page actually moved, so a clamped scroll moves it less. Example:
  // columns 3, current 4, scrollBy(1) from row 0 makes current 7.
  current_ = std::clamp(current_ + (firstRow_ - oldFirst) * columns_, 0, count_ - 1);
  return changeFrom(oldFirst, oldCurrent, true);
}

ListResult ListView::findByChar(std::uint8_t ch) {
  // Starts after the current entry and wraps, never testing the current entry itself; with one
  // entry nothing matches.
  for (int step = 1; step < count_; ++step) {
    const int index = (current_ + step) % count_;
    if (platform::asciiUpper(static_cast<char>(options.firstChar(index))) ==
        platform::asciiUpper(static_cast<char>(ch))) {
      const int oldFirst = firstRow_, oldCurrent = current_;
      // moveTo's change is dropped; moved rebuilds it from the saved page and bar.
      moveTo(index);
      return moved(oldFirst, oldCurrent, false);
    }
  }
  return result(ListAction::None);
}

ListResult ListView::handleKey(KeyCode key) {
  if (key == keys::Esc) return result(ListAction::Left);
  // Esc is handled above even on an empty list; Enter is swallowed and any other key is left to
  // the screen.
  if (count_ == 0) return result(key == keys::Enter ? ListAction::None : ListAction::NotHandled);
  const int oldFirst = firstRow_, oldCurrent = current_;
  const int last = count_ - 1;
  const int row = current_ / columns_;
  if (key == keys::Enter) return result(ListAction::Chosen, current_);
  if (key == keys::Up || key == keys::Down || key == keys::Left || key == keys::Right) {
    if (key == keys::Up && row > 0) current_ -= columns_;
    // Down onto a shorter last row lands on the last entry. Example: count 7, columns 3, current 5
    // moves to min(8, 6) = 6.
    if (key == keys::Down && row < lastRow()) current_ = std::min(current_ + columns_, last);
    if (key == keys::Left && current_ > 0) --current_;
    if (key == keys::Right && current_ < last) ++current_;
    followBar();
    return moved(oldFirst, oldCurrent, true);
  }
  if (key == keys::Home || key == keys::End) {
    moveTo(key == keys::Home ? 0 : last);
    return moved(oldFirst, oldCurrent, false);
  }
  if (key == keys::PgUp) {
    firstRow_ = std::max(0, firstRow_ - rows_);
    // The bar drops by the rows the page moved; at the top nothing moves and moved() reports None.
    current_ -= (oldFirst - firstRow_) * columns_;
    return moved(oldFirst, oldCurrent, false);
  }
  if (key == keys::PgDn) {
    // Nothing to do when the last row is already on the page.
    if (lastRow() < firstRow_ + rows_) return result(ListAction::None);
    // Example: lastRow 8, rows 4, firstRow 3 gives newEnd min(8, 10) = 8, so firstRow becomes 5
    // and the bar goes two rows down, clamped to the last entry.
    const int newEnd = std::min(lastRow(), firstRow_ + 2 * rows_ - 1);
    firstRow_ = newEnd - rows_ + 1;
    current_ = std::min(last, current_ + (firstRow_ - oldFirst) * columns_);
    return moved(oldFirst, oldCurrent, false);
  }
  if (key == keys::Space && options.marking) {
    // The Toggle names the entry before the move, while the change is Down's.
    ListResult down = handleKey(keys::Down);
    return result(ListAction::Toggle, oldCurrent, down.change);
  }
  if (options.firstChar && keyChar(key) != 0) return findByChar(keyChar(key));
  return result(ListAction::NotHandled);
}

int ListView::arrowUnder(const MouseInput& mouse) const {
  if (geometry.upArrowRow >= 0 && mouse.row == geometry.upArrowRow && mouse.col == geometry.upArrowCol)
    return -1;
  if (geometry.downArrowRow >= 0 && mouse.row == geometry.downArrowRow &&
      mouse.col == geometry.downArrowCol)
    return +1;
  return 0;
}

ListResult ListView::handleMouse(const MouseInput& mouse) {
  // Recomputed on every mouse event, so releasing the button or leaving the arrow stops the
  // repeat.
  arrowHeld_ = mouse.held.has(MouseButton::Left) ? arrowUnder(mouse) : 0;
  if (mouse.action == MouseAction::Press && mouse.button == MouseButton::Right)
    return result(ListAction::Left);
  // The first scroll happens at once; later ones come with each Timeout.
  if (arrowHeld_ != 0) return handleTimeout();
  const int under = entryAt(mouse.row, mouse.col);
  if (under < 0) return result(ListAction::None);
  const int oldFirst = firstRow_, oldCurrent = current_;
  if (mouse.action == MouseAction::Press) {
    if (options.marking && mouse.button == MouseButton::Middle) {
      current_ = under;
      return result(ListAction::Toggle, under, changeFrom(oldFirst, oldCurrent, false));
    }
    // A press of another button without marking does nothing.
    if (!mouse.held.has(MouseButton::Left)) return result(ListAction::None);
    current_ = under;
    return result(ListAction::Chosen, under, changeFrom(oldFirst, oldCurrent, false));
  }
  if (!options.pointerMovesBar) return result(ListAction::None);
  current_ = under;
  return moved(oldFirst, oldCurrent, false);
}

ListResult ListView::handleTimeout() {
  if (arrowHeld_ == 0) return result(ListAction::None);
  const int oldFirst = firstRow_, oldCurrent = current_;
  // At either end scrollBy changes nothing and moved() reports None, but the repeat goes on until
  // the button is released.
  scrollBy(arrowHeld_);
  return moved(oldFirst, oldCurrent, true);
}

ListResult ListView::handle(const Event& event) {
  switch (event.kind) {
    case Event::Kind::Key: return handleKey(event.key);
    case Event::Kind::Mouse: return handleMouse(event.mouse);
    case Event::Kind::Timeout: return handleTimeout();
  }
  return result(ListAction::None);
}

namespace {

void drawPageRow(const ListView& view, int row, const DrawEntry& draw) {
  for (int k = 0; k < view.columns(); ++k) {
    // Slots past count are drawn too, so the callback can blank the empty end of the last page.
    const int index = (view.firstRow() + row) * view.columns() + k;
    draw(index, row, view.geometry.entryCol(k), index == view.current());
  }
}

void drawEntry(const ListView& view, int index, const DrawEntry& draw) {
  if (!view.onPage(index)) return;
  draw(index, view.pageRowOf(index), view.geometry.entryCol(view.gridColOf(index)),
       index == view.current());
}

}  // namespace

void drawListPage(const ListView& view, const DrawEntry& draw) {
  for (int row = 0; row < view.rows(); ++row) drawPageRow(view, row, draw);
}

void drawListChange(const ListView& view, const ListChange& change, const DrawEntry& draw) {
  if (change.page) {
    drawListPage(view, draw);
    return;
  }
  if (change.scrolled != 0) {
    const int n = std::abs(change.scrolled);
    scrollWindowText(n, change.scrolled > 0 ? 1 : 0);
    // Rows come in at the bottom when scrolling on and at the top when scrolling back. Example:
    // rows 4, scrolled 1 redraws page row 3 only.
    const int from = change.scrolled > 0 ? view.rows() - n : 0;
    for (int row = from; row < from + n; ++row) drawPageRow(view, row, draw);
  }
  if (change.previous >= 0) drawEntry(view, change.previous, draw);
  // The current entry is drawn last, so its bar is never overwritten by the entry that lost it.
  drawEntry(view, view.current(), draw);
}

}  // namespace kit
