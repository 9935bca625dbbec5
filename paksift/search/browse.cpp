/*
 * Shows the matches of an interactive scan: a list of their display lines, then the reader on the
 * chosen message. showMessage reads a message by its header block index, draws a three-row
 * heading, runs the reader and writes the reply's active flag back only when the reader changed
 * it. Prev and Next Marked step the reader through marked matches without going back to the list.
 * matches.listPosition carries the list's row between rounds, so the list reopens near the message
 * last read.
 */
#include "paksift/search/browse.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/popups.h"
#include "common/settings.h"
#include "kit/video.h"
#include "kit/window.h"
#include "paksift/packets/conference_table.h"
#include "paksift/packets/archiver.h"
#include "paksift/search/match_list_screen.h"
#include "paksift/search/reader.h"
#include "paksift/state/program_state.h"

namespace paksift::search {

namespace {

// The first snprintf only measures. One extra byte is allocated for the terminator snprintf
// writes, and it is then popped. A negative count leaves an empty string.
std::string formatted(const char* format, auto... values) {
  const int n = std::snprintf(nullptr, 0, format, values...);
  std::string text(static_cast<std::size_t>(n < 0 ? 0 : n) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, values...);
  text.pop_back();
  return text;
}

// The three header rows above the reader, written as cells and cut at the screen edge.
void drawMessageHeading(const qwk::MessageHeader& header, int conference) {
  const qwk::ShownFields shown = qwk::shownFields(header);
  const std::string name(packets::conferenceName(conference));
  const std::uint8_t attr = common::colorOf(common::ViewingTitle);
  kit::writeAt(0, 0, attr, formatted("    To: %25s Date: %8s (%5s)", shown.to.c_str(),
                                     shown.date.c_str(), shown.time.c_str()));
  kit::writeAt(1, 0, attr, formatted("  From: %25s Message: %7s      Refer: %8s", shown.from.c_str(),
                                     shown.number.c_str(), shown.reference.c_str()));
  kit::writeAt(2, 0, attr, formatted("  Subj: %25s Conf: %u (%s)", shown.subject.c_str(),
                                     static_cast<unsigned>(conference), name.c_str()));
}

// Write a changed active flag back into the reply's header; reports a failed write.
void writeActiveFlag(qwk::PacketStream& stream, std::uint32_t headerIndex, qwk::MessageHeader header,
                     bool replyAlive) {
  // When the reader leaves the state as it was, nothing is written.
  const bool wasAlive = header[qwk::hdr::active] == qwk::replyActive;
  if (replyAlive == wasAlive) return;
  header[qwk::hdr::active] = replyAlive ? qwk::replyActive : qwk::replyKilled;
  // The coming change is announced before the write and withdrawn when the write fails.
  // packetChanged is set only when the write succeeds.
  packets::noteComingChange();
  if (qwk::writeHeaderAt(stream, headerIndex, header)) {
    state::packetChanged = 1;
  } else {
    packets::noteChangeNotMade();
    common::nastyGram("Unable to update the reply file!");
  }
}

// Show one message: heading, reader, then the write-back of Kill Reply. Returns where
// the user goes next (back to the list when the message cannot be shown).
ReaderExit showMessage(qwk::PacketStream& stream, std::uint32_t headerIndex) {
  qwk::MessageHeader header{};
  std::string text;
  if (!qwk::readMessageAt(stream, headerIndex, header, text)) {
    common::nastyGram("Unable to read that message!");
    return ReaderExit::BackToList;
  }
  // The conference rule is applied to a copy. The header as read stays for the heading fields and
  // the flag write-back, so the rule's changes are never written to the file.
  qwk::MessageHeader working = header;
  qwk::applyConferenceRule(working);
  const std::vector<std::string_view> lines = qwk::shownLines(text);

  const kit::ScopedWindow heading(0, 0, 2, 79, kit::BorderNone, common::colorOf(common::ViewingTitle),
                                  common::colorOf(common::ViewingTitle));
  // If the heading window fails to open, the heading is skipped and the reader still runs.
  if (heading) drawMessageHeading(header, qwk::conferenceNumber(working));
  const bool replyAlive = header[qwk::hdr::active] == qwk::replyActive;
  ReaderWindow window;
  window.top = 3;
  window.left = 0;
  window.bottom = common::programSettings.screenLastRow - 1;
  window.right = 79;
  window.borderStyle = kit::BorderDoubleHorz;
  window.borderAttr = common::colorOf(common::ViewingBorder);
  window.textAttr = common::colorOf(common::ViewingText);
  const std::optional<ReaderOutcome> outcome = runReader(window, lines, replyAlive);
  // With no outcome the flag is not written and the list comes back.
  if (!outcome) return ReaderExit::BackToList;
  writeActiveFlag(stream, headerIndex, header, outcome->replyAlive);
  return outcome->exit;
}

// Searches from the row after `from` in the direction of `step` and returns -1 when no marked row
// lies that way. For example, from 5 with step -1 checks rows 4, 3, ... 0.
int nearestMarked(const state::MatchList& matches, int from, int step) {
  for (int i = from + step; i >= 0 && i < matches.count(); i += step)
    if (matches.marked(i)) return i;
  return -1;
}

}  // namespace

void browseMatches(state::MatchList& matches, qwk::PacketStream& stream) {
  const kit::HiddenCursor hiddenCursor;
  MatchListWindow list;
  list.top = 0;
  list.left = 0;
  list.bottom = common::programSettings.screenLastRow - 1;
  list.right = 79;
  list.borderStyle = kit::BorderDoubleHorz;
  list.borderAttr = common::colorOf(common::SelectionBorder);
  list.textAttr = common::colorOf(common::SelectionText);
  list.barAttr = common::colorOf(common::SelectionBar);
  list.onOpen = drawMatchTitles;
  const int last = matches.count() - 1;
  for (;;) {
    list.initial = matches.listPosition;
    int v = runMatchList(list, matches.lines);
    // A negative result means the user left the list.
    if (v < 0) return;
    for (;;) {
      // The list reopens on the row after the message being read, except on the last row. With 10
      // matches, reading row 3 sets 4, and reading row 9 keeps 9.
      matches.listPosition = v == last ? v : v + 1;
      ReaderExit next = showMessage(stream, matches.blocks[static_cast<std::size_t>(v)]);
      if (next == ReaderExit::PrevMarked) {
        const int previous = nearestMarked(matches, v, -1);
        if (previous < 0)
          next = ReaderExit::BackToList;
        else
          v = previous;
        // The list position follows v here. When no earlier mark exists, v is unchanged and the
        // list reopens on the message just read.
        matches.listPosition = v;
      } else if (next == ReaderExit::NextMarked) {
        // Position 356 updates listPosition when the loop shows the next message.
        const int following = nearestMarked(matches, v, 1);
        if (following < 0)
          next = ReaderExit::BackToList;
        else
          v = following;
      }
      if (next == ReaderExit::BackToList) break;
    }
  }
}

}  // namespace paksift::search
