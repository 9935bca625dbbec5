/*
 * Shows one message's lines in a text window, with a one-row legend window under it when the text
 * needs paging. Keys and mouse buttons become paging, scrolling, help, Kill Reply or a request to
 * leave. ReaderPage counts every move from next, the index just past the last drawn line.
 * runReader opens the windows and feeds events to readerAct until it returns false. The outcome
 * carries the exit and the reply's live flag.
 */
#include "paksift/search/reader.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/popups.h"
#include "common/settings.h"
#include "kit/input.h"
#include "kit/keys.h"
#include "kit/window.h"
#include "paksift/packets/conference_table.h"
#include "paksift/state/program_state.h"
#include "paksift/state/search_settings.h"

namespace paksift::search {

namespace {

constexpr std::string_view terminatedNotice = "[This reply TERMINATED!]";
constexpr std::string_view legend = "\x18 \x19 PgUp PgDn Home End Quit";
// Shared by the notice and the border bytes that erase it, so both cover the same cells.
constexpr int noticeColumn = 2;

// The page over the lines: `next` is the first line below the page; `partialTop` the
// first line of a page that shows the end of the text without filling the window (0 on
// a full page). Draws into the active window, the reader's text window.
struct ReaderPage {
  std::span<const std::string_view> lines;
  int n = 0;  // number of lines
  int h = 1;  // page height
  int next = 0;
  int partialTop = 0;
  std::uint8_t textAttr = 0x07;

  bool lineFollows() const { return next < n; }
  void drawLine(int row, int index) const { kit::writeAt(row, 0, textAttr, lines[static_cast<std::size_t>(index)]); }
  // Lines from `next` on, one per row from the top, until the page is full or the
  // lines end.
  void fill() {
    kit::clearWindow();
    for (int row = 0; row < h && next < n; ++row, ++next) drawLine(row, next);
  }
  void pageDown() {
    if (next + h > n) partialTop = next;
    fill();
  }
  void drawFrom(int first) {
    next = first;
    fill();
  }
  void lineDown() {
    if (!lineFollows()) return;
    kit::scrollWindowText(1, 1);
    drawLine(h - 1, next);
    ++next;
  }
  void lineUp() {
    if (next <= h) return;
    kit::scrollWindowText(1, 0);
    if (partialTop != 0) {
      --partialTop;
      drawLine(0, partialTop);
      if (partialTop + h <= n) partialTop = 0;  // the page is full again
    } else {
      --next;
      // A full page shows next-h to next-1, so the line coming in on top is the new next-h.
      drawLine(0, next - h);
    }
  }
  void pageUp() {
    if (next <= h) return;
    if (partialTop != 0) {
      // The page before a short page starts h lines above its first line.
      const int first = std::max(0, partialTop - h);
      partialTop = 0;
      drawFrom(first);
    } else {
      // A full page starts at next-h, so the one before starts at next-2h, clamped to 0.
      drawFrom(std::max(0, next - 2 * h));
    }
  }
  void home() {
    if (next <= h) return;
    partialTop = 0;
    drawFrom(0);
  }
  void end() {
    // Shows the last h lines as a full page; nothing happens when the end is already on screen.
    if (lineFollows()) drawFrom(std::max(0, n - h));
  }
};

void showTerminatedNotice() {
  kit::putBorderText(terminatedNotice, 0, noticeColumn, common::colorOf(common::MsgHelpBorder));
}

void killReply(bool& replyAlive) {
  // Shelled-out packets are refused before the packet kind is checked; only a packet that isn't a
  // QWK message packet reaches the toggle.
  if (state::bypassUnpack) {
    common::nastyGram("Can't Kill replies while shelled out from your reader!");
  } else if (state::searchSettings.packetKind == state::PacketQwk) {
    common::nastyGram("Can't Kill messages, only Replies!");
  } else if (replyAlive) {
    replyAlive = false;
    showTerminatedNotice();
  } else {
    replyAlive = true;
    // Writes the border's byte over every cell of the notice in the border attribute, erasing it.
    kit::putBorderText(std::string(terminatedNotice.size(), '\xCD'), 0, noticeColumn,
                       kit::windowBorderAttr());
  }
}

// The mouse as the reader takes it: the left button is Enter, the right one Esc, and
// nothing else counts.
kit::KeyCode readerKey(const kit::Event& event) {
  if (event.isPress(kit::MouseButton::Left)) return kit::keys::Enter;
  if (event.isPress(kit::MouseButton::Right)) return kit::keys::Esc;
  return event.kind == kit::Event::Kind::Key ? event.key : 0;
}

// One key of the reader's table; false when it leaves the reader (with how in
// outcome.exit).
bool readerAct(kit::KeyCode key, ReaderPage& page, int borderStyle, ReaderOutcome& outcome) {
  namespace k = kit::keys;
  switch (key) {
    case k::Esc:
    case 0x1071:  // q
      return false;
    case 0x0D3D:  // =
    case k::KeypadPlus:
      outcome.exit = ReaderExit::NextMarked;
      return false;
    case 0x0C2D:  // -
    case k::KeypadMinus:
    case 0x2267:  // g
      outcome.exit = ReaderExit::PrevMarked;
      return false;
    case k::Enter:
    case k::Space:
      // Enter or Space past the end of the text leaves for the next marked message.
      if (!page.lineFollows()) {
        outcome.exit = ReaderExit::NextMarked;
        return false;
      }
      page.pageDown();
      return true;
    case k::PgDn:
      if (page.lineFollows()) page.pageDown();
      return true;
    case k::Down:
      page.lineDown();
      return true;
    case k::Up:
      page.lineUp();
      return true;
    case k::PgUp:
      page.pageUp();
      return true;
    case k::Home:
      page.home();
      return true;
    case k::End:
      page.end();
      return true;
    case k::F1:
      readerHelp(borderStyle);
      return true;
    case 0x256B:  // k
      killReply(outcome.replyAlive);
      return true;
    default:
      return true;
  }
}

}  // namespace

void readerHelp(int borderStyle) {
  kit::ScopedWindow help(7, 44, 20, 75, borderStyle, common::colorOf(common::MsgHelpBorder),
                         common::colorOf(common::MsgHelpText));
  if (!help) return;
  kit::setTitle("Reader Help", kit::TitlePos::Center, common::colorOf(common::MsgHelpBorder));
  kit::writeText(
      "<Enter>     Next Message\n"
      "   +        Next Message\n"
      "   =        Next Message\n\n"
      "   -        Prev Message\n"
      "   _        Prev Message\n"
      "   G        Prev Message\n"
      "   K        Kill Reply\n\n"
      "<Space>     PgDn/Next Message\n\n"
      " <Esc>      Quit");
  kit::waitKeyOrButton();
}

std::optional<ReaderOutcome> runReader(const ReaderWindow& window, std::span<const std::string_view> lines,
                                       bool replyAlive) {
  const bool border = window.borderStyle != kit::BorderNone;
  const int width = window.right - window.left + 1;
  // h0 is the text window's inner row count when the legend takes the bottom row: top 2, bottom 22
  // and a border give 18, or 19 with no legend.
  const int h0 = border ? window.bottom - window.top - 2 : window.bottom - window.top;
  ReaderPage page;
  page.lines = lines;
  page.n = static_cast<int>(lines.size());
  page.textAttr = window.textAttr;
  // The legend is shown only when it fits the width and the text is longer than a page without it.
  const bool withLegend = static_cast<int>(legend.size()) < width && page.n > h0 + 1;
  page.h = withLegend ? h0 : h0 + 1;

  kit::ScopedWindow text(window.top, window.left, withLegend ? window.bottom - 1 : window.bottom,
                    window.right, window.borderStyle, window.borderAttr, window.textAttr);
  if (!text) return std::nullopt;
  std::optional<kit::ScopedWindow> legendRow;
  if (withLegend) {
    legendRow.emplace(window.bottom, window.left, window.bottom, window.right, kit::BorderNone,
                      window.borderAttr, window.textAttr);
    if (!*legendRow) return std::nullopt;
    kit::writeAt(0, (width - static_cast<int>(legend.size())) / 2, window.borderAttr, legend);
    // The text window is made active again after the legend window is opened, so the drawing that
    // follows goes to the text window.
    kit::activateWindow(text.handle());
  }
  kit::setTitle("[F1 = Help]", kit::TitlePos::Right, window.borderAttr);
  kit::putBorderText(packets::conferenceTable.boardName, 1, 2, window.borderAttr);
  if (state::searchSettings.packetKind == state::PacketRep && !replyAlive) showTerminatedNotice();
  page.drawFrom(0);

  ReaderOutcome outcome;
  outcome.replyAlive = replyAlive;
  while (readerAct(readerKey(kit::nextEvent()), page, window.borderStyle, outcome)) {
  }
  return outcome;
}

}  // namespace paksift::search
