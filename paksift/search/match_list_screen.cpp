/*
 * Runs the match list as one grid window over the caller's display lines. The window is sized from
 * the line width, paging and keys are left to kit::ListView, and every cell is drawn through one
 * callback. Marks are toggled inside the caller's lines, so they outlast the window. Once the
 * window is open, the loop returns only on a choice or a leave. drawMatchTitles writes to
 * whichever window is active, which suits the onOpen hook run right after the window opens.
 */
#include "paksift/search/match_list_screen.h"

#include <string>

#include "common/settings.h"
#include "kit/input.h"
#include "kit/listview.h"
#include "kit/video.h"
#include "kit/window.h"

namespace paksift::search {

namespace {

// A display line as drawn: all of its bytes, a NUL shown as a blank.
std::string shownLine(const state::DisplayLine& line) {
  std::string text(line.data(), state::displayLineLength);
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

// The bar in monochrome is the reverse of the text.
std::uint8_t reverseOf(std::uint8_t attr) {
  // Swaps the low three bits of each nibble, so 0x07 becomes 0x70; the intensity and blink bits
  // are dropped.
  return static_cast<std::uint8_t>(((attr & 0x07) << 4) | ((attr >> 4) & 0x07));
}

}  // namespace

int runMatchList(const MatchListWindow& window, std::span<state::DisplayLine> lines) {
  if (lines.empty()) return -1;
  const int border = window.borderStyle == kit::BorderNone ? 0 : 1;
  const int widest = state::displayLineLength;
  // With a border, right = left+widest+1 leaves innerWidth = widest+2-2 = widest; without one,
  // left+widest-1 gives widest too.
  const int right = window.right >= 0 ? window.right : window.left + widest + (border ? 1 : -1);
  const int innerWidth = right - window.left + 1 - 2 * border;
  const int innerRows = window.bottom - window.top + 1 - 2 * border;
  // Checked before anything is opened, so a window that is too narrow or has no rows leaves the
  // screen untouched.
  if (widest > innerWidth || innerRows < 1) return -1;
  const kit::GridLayout layout = kit::gridLayout(innerWidth, widest);

  const kit::ScopedWindow listWindow(window.top, window.left, window.bottom, right, window.borderStyle,
                                    window.borderAttr, window.textAttr);
  if (!listWindow) return -1;
  const kit::HiddenCursor hiddenCursor;
  const int count = static_cast<int>(lines.size());
  kit::ListView view(count, innerRows, layout.columns);
  view.geometry.insideTop = window.top + border;
  view.geometry.insideLeft = window.left + border;
  view.geometry.entryWidth = widest;
  view.geometry.gap = layout.gap;
  view.geometry.margin = layout.margin;
  // Puts two cells on the right border at the rows and column the view is given as its arrow
  // positions; a height of at least 3 keeps rows 1 and height-1 apart.
  if (kit::mouseSupport() && border && window.top + 2 < window.bottom) {
    const int height = window.bottom - window.top;
    kit::putBorderCell(1, right - window.left, 0x18, window.borderAttr);
    kit::putBorderCell(height - 1, right - window.left, 0x19, window.borderAttr);
    view.geometry.upArrowRow = window.top + 1;
    view.geometry.downArrowRow = window.bottom - 1;
    view.geometry.upArrowCol = view.geometry.downArrowCol = right;
  }
  if (window.onOpen) window.onOpen();
  view.options.marking = true;
  view.options.firstChar = [lines](int index) {
    return static_cast<std::uint8_t>(lines[static_cast<std::size_t>(index)][0]);
  };

  const std::uint8_t barAttr = kit::monochrome() ? reverseOf(kit::monoAttr(window.textAttr)) : window.barAttr;
  const kit::DrawEntry draw = [&](int index, int row, int col, bool isCurrent) {
    // Grid cells past the last line are blanked to the entry width.
    if (index < count)
      kit::writeAt(row, col, isCurrent ? barAttr : window.textAttr,
                   shownLine(lines[static_cast<std::size_t>(index)]));
    else
      kit::writeRepeat(row, col, window.textAttr, ' ', widest);
  };
  const int initial = window.initial < 0 || window.initial >= count ? 0 : window.initial;
  view.moveTo(initial);
  kit::drawListPage(view, draw);

  for (;;) {
    const kit::ListResult result =
        view.handle(kit::nextEvent(view.repeating() ? kit::clockTickMs : -1));
    switch (result.action) {
      case kit::ListAction::Chosen:
        return result.entry;
      case kit::ListAction::Left:
        return -1;
      case kit::ListAction::Toggle:
        state::toggleMatchMark(lines[static_cast<std::size_t>(result.entry)]);
        kit::drawListChange(view, result.change, draw);
        // The toggled entry is drawn again so its changed mark shows, with the bar if it is the
        // current one.
        if (view.onPage(result.entry))
          draw(result.entry, view.pageRowOf(result.entry),
               view.geometry.entryCol(view.gridColOf(result.entry)), result.entry == view.current());
        break;
      default:
        kit::drawListChange(view, result.change, draw);
        break;
    }
  }
}

void drawMatchTitles() {
  const std::uint8_t attr = common::colorOf(common::SelectionTitle);
  kit::putBorderText("To", 0, 4, attr);
  kit::putBorderText("From", 0, 29, attr);
  kit::putBorderText("Subj", 0, 54, attr);
  kit::putBorderText("<<Space/Middle Btn>> to Mark/Unmark", 1, 21, attr);
}

}  // namespace paksift::search
