/*
 * Overwrites matching messages in place in the open packet file. For each header block it reads
 * the text blocks, blanks every byte but the line ends, puts the notice over the text's start and
 * the nitwit name into From, then writes both back over the same blocks. filterMatches asks first,
 * notes the change, and filters every listed block even after a failure, reporting one error.
 */
#include "paksift/search/nitwit_filter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/popup.h"
#include "common/popups.h"
#include "paksift/state/program_state.h"
#include "common/confirm.h"
#include "paksift/packets/archiver.h"

namespace paksift::search {

// The name is copied whole into the header at hdr::from, so its length is fixed; the notice is cut
// to the text's size.
static_assert(nitwitNotice.size() == 43);
static_assert(nitwitName.size() == 25);

namespace {

bool seekBlock(std::FILE* file, std::uint32_t index) {
  return fseeko(file, static_cast<off_t>(index) * qwk::blockSize, SEEK_SET) == 0;
}

}  // namespace

bool filterMessage(std::uint32_t headerIndex, qwk::PacketStream& packetStream) {
  std::FILE* file = packetStream.file;
  qwk::MessageHeader header{};
  if (!seekBlock(file, headerIndex) ||
      std::fread(header.data(), 1, qwk::blockSize, file) != qwk::blockSize)
    return false;
  const int count = qwk::blockCount(header);
  // A block count that runs past the end of the file is damage: the blocks it claims
  // are other messages, never this one's text, so the message is left as it is.
  struct stat st {};
  const std::uint64_t end =
      (static_cast<std::uint64_t>(headerIndex) + std::max(count, 1)) * qwk::blockSize;
  if (::fstat(fileno(file), &st) != 0 || end > static_cast<std::uint64_t>(st.st_size)) return true;
  std::vector<char> text;
  if (count > 1) {
    text.resize(static_cast<std::size_t>(count - 1) * qwk::blockSize);
    if (std::fread(text.data(), 1, text.size(), file) != text.size()) return false;
  }
  for (char& c : text)
    if (static_cast<std::uint8_t>(c) != qwk::lineEnd) c = ' ';
  std::copy(nitwitName.begin(), nitwitName.end(), header.begin() + qwk::hdr::from);
  std::copy_n(nitwitNotice.begin(), std::min(text.size(), nitwitNotice.size()), text.begin());
  if (!seekBlock(file, headerIndex)) return false;
  // Seeking again moves back over the blocks just read; C streams also need a seek between a read
  // and a write.
  bool ok = std::fwrite(header.data(), 1, qwk::blockSize, file) == qwk::blockSize;
  ok = ok && (text.empty() || std::fwrite(text.data(), 1, text.size(), file) == text.size());
  return std::fflush(file) == 0 && ok;
}

state::OutputOutcome filterMatches(const state::MatchList& matches, qwk::PacketStream& packetStream) {
  if (!common::batchMode) common::completionBeep();
  common::ConfirmPrompt prompt(12, 10, 17, 50,
                               "\n               " + std::to_string(matches.count()) +
                                   " Matches.\n        Filter Messages Now? Y/N ");
  if (!prompt) return state::OutputOutcome::Declined;
  const bool noted = packets::noteComingChange();
  state::packetChanged = 1;
  common::StatusWindow filtering(16, 40, "Filtering");
  bool ok = true;
  // filterMessage runs before && ok, so one failure does not stop the later messages.
  for (std::uint32_t index : matches.blocks) ok = filterMessage(index, packetStream) && ok;
  filtering.close();
  prompt.close();
  if (!ok) {
    common::nastyGram("Error writing MESSAGES.DAT!");
    return state::OutputOutcome::Failed;
  }
  common::messagePopup("Messages Filtered.");
  // A failed change note turns the outcome into Failed even when every message was written.
  return noted ? state::OutputOutcome::Done : state::OutputOutcome::Failed;
}

}  // namespace paksift::search
