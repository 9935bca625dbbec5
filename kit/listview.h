// A scrolling list: the state, key rules and mouse rules that every list of the
// programs shares (pick lists, the match list, file pickers, the set list, the
// attribute grid). The view holds no text: the screen draws entries through a
// callback, and every handled event says what changed so the screen draws little.
//
// Layout: entries go row-major, `columns` to a list row, `rows` list rows to a page.
// Entry i stands on list row i / columns in grid column i % columns; on the page it
// is drawn at inside row pageRowOf(i), inside column geometry.entryCol(i % columns).
//
// A screen over the view:
//
//   kit::ListView view(count, kit::windowRows(), layout.columns);
//   view.geometry = {insideTop, insideLeft, widest, layout.gap, layout.margin};
//   view.options.marking = true;                  // Space / middle button: Toggle
//   view.moveTo(initial);
//   kit::drawListPage(view, drawEntry);           // drawEntry(index, row, col, isCurrent)
//   for (;;) {
//     kit::ListResult r = view.handle(kit::nextEvent(view.repeating() ? kit::clockTickMs : -1));
//     if (r.action == kit::ListAction::Chosen) return r.entry;
//     if (r.action == kit::ListAction::Left) return -1;
//     if (r.action == kit::ListAction::Toggle) toggleMark(r.entry);
//     kit::drawListChange(view, r.change, drawEntry);  // scrolls, or draws 2 entries, or the page
//   }
//
// Keys (handleKey): Up/Down a list row, Left/Right an entry, scrolling the page by one
// row at its edge; Home/End the first/last entry; PgUp/PgDn a page, the bar keeping its
// screen row, nothing when the page is already at that end; Enter Chosen; Esc Left;
// Space (marking on) Toggle of the current entry, then as Down; a key carrying a
// character (options.firstChar set) the next entry, circularly, whose first byte is
// that character (letters in either case). Anything else: NotHandled.
//
// Mouse (handleMouse): right press Left; left press on an entry Chosen; middle press on
// an entry (marking on) makes it current and Toggle; moving over an entry brings the
// bar (options.pointerMovesBar); the left button held on a scroll arrow scrolls a row
// and keeps repeating() true, so the screen waits one clock tick and the Timeout
// scrolls again.
#pragma once
#include <cstdint>
#include <functional>

#include "kit/input.h"
#include "kit/keys.h"

namespace kit {

enum class ListAction {
  NotHandled,  // a key the list has no use for: the screen may act on it
  None,        // handled, nothing changed (Up on the first entry, a click beside the list)
  Moved,       // the bar or the page moved: draw the change
  Chosen,      // Enter, or a left press on an entry: `entry` is the choice (and current)
  Left,        // Esc, or a right press: leave the list
  Toggle,      // Space or a middle press with marking on: toggle `entry`, then draw the change
};

// What has to be drawn after an event.
struct ListChange {
  int previous = -1;  // the entry that lost the bar and must be drawn again; -1 none
  bool page = false;  // the whole page must be drawn
  int scrolled = 0;   // the page moved by this many rows: > 0 on (text moves up, rows come
                      // in at the bottom), < 0 back (rows come in at the top)
  bool operator==(const ListChange&) const = default;
};

struct ListResult {
  ListAction action = ListAction::NotHandled;
  int entry = -1;  // Chosen / Toggle: the entry concerned
  ListChange change;
};

// Where the list stands on the screen, for the mouse and for drawing.
struct ListGeometry {
  int insideTop = 0, insideLeft = 0;  // screen cell of the window's inside (0, 0)
  int entryWidth = 1;                 // columns an entry covers
  int gap = 0, margin = 0;            // grid column k starts at k*width + (k+1)*gap + margin
  // Scroll arrows on the screen (in the border); row -1: none.
  int upArrowRow = -1, upArrowCol = -1;
  int downArrowRow = -1, downArrowCol = -1;

  int entryCol(int gridCol) const { return gridCol * entryWidth + (gridCol + 1) * gap + margin; }
};

// Columns of a list whose widest entry is `widest` in an inside `innerWidth` wide:
// columns = (W - 2) / (widest + 2), at least 1; spare S = W - columns * widest;
// gap = S / (columns + 1); margin = (S mod (columns + 1)) / 2. Needs widest <= W.
struct GridLayout {
  int columns = 1, gap = 0, margin = 0;
  bool operator==(const GridLayout&) const = default;
};
GridLayout gridLayout(int innerWidth, int widest);

struct ListOptions {
  bool marking = false;          // Space and the middle button give Toggle
  bool pointerMovesBar = false;  // the pointer moving over an entry brings the bar there
  // The first byte of an entry, for the character keys; empty: they are NotHandled.
  std::function<std::uint8_t(int index)> firstChar;
};

class ListView {
 public:
  // An empty list (count 0) has no current entry (current() is -1).
  ListView(int count, int rows, int columns = 1);

  int count() const { return count_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int current() const { return count_ > 0 ? current_ : -1; }
  int firstRow() const { return firstRow_; }       // list row shown on the page's top row
  int first() const { return firstRow_ * columns_; }  // first entry on the page
  int lastOnPage() const;                          // last entry on the page
  bool onPage(int index) const;
  int pageRowOf(int index) const { return index / columns_ - firstRow_; }
  int gridColOf(int index) const { return index % columns_; }
  // The entry under a screen cell, or -1.
  int entryAt(int screenRow, int screenCol) const;

  // The bar to an entry (clamped into the list). When it is not on the page, the page
  // is placed to begin with its row, or to end with the last row when that would run
  // past the end. A new view shows the first page, so moveTo(initial) opens a list.
  ListChange moveTo(int index);
  // Page and bar as asked, then made consistent: the bar clamped into the list, the
  // page clamped to the list and scrolled as little as needed to show the bar.
  ListChange show(int firstEntry, int index);
  // Move the page by n list rows (> 0 on, < 0 back) with the bar keeping its screen
  // row; stops at either end.
  ListChange scrollBy(int n);

  ListResult handleKey(KeyCode key);
  ListResult handleMouse(const MouseInput& mouse);
  // A tick passed: repeats the scroll while the left button is held on an arrow.
  ListResult handleTimeout();
  ListResult handle(const Event& event);
  // The left button is held on a scroll arrow: wait one clock tick for the next event.
  bool repeating() const { return arrowHeld_ != 0; }

  ListGeometry geometry;
  ListOptions options;

 private:
  int lastRow() const;
  int maxFirstRow() const;
  // The change from an earlier page and bar to the present ones. Small page moves are
  // scrolls when `scroll` is set, else the page is drawn whole.
  ListChange changeFrom(int oldFirstRow, int oldCurrent, bool scroll) const;
  ListResult moved(int oldFirstRow, int oldCurrent, bool scroll) const;
  // Bring the current entry onto the page by scrolling the fewest rows.
  void followBar();
  int arrowUnder(const MouseInput& mouse) const;
  ListResult findByChar(std::uint8_t ch);

  int count_, rows_, columns_;
  int current_ = 0;
  int firstRow_ = 0;
  int arrowHeld_ = 0;  // -1 up arrow, +1 down arrow held with the left button; 0 none
};

// Draw one entry: index < count an entry, else an empty slot of the last page (blank
// it); row and col are inside positions of the active window.
using DrawEntry = std::function<void(int index, int row, int col, bool isCurrent)>;

// Draw every slot of the page into the active window.
void drawListPage(const ListView& view, const DrawEntry& draw);
// Draw what a change needs: the page; or the window text scrolled (scrollWindowText)
// with the incoming rows drawn; then the entry that lost the bar and the current one.
void drawListChange(const ListView& view, const ListChange& change, const DrawEntry& draw);

}  // namespace kit
