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

static_assert(nitwitNotice.size() == 43);
static_assert(nitwitName.size() == 25);

namespace {

bool seekBlock(std::FILE* file, std::uint32_t index) {
  return fseeko(file, static_cast<off_t>(index) * blockSize, SEEK_SET) == 0;
}

}  // namespace

bool filterMessage(std::uint32_t headerIndex, PacketStream& packetStream) {
  std::FILE* file = packetStream.file;
  MessageHeader header{};
  if (!seekBlock(file, headerIndex) || std::fread(header.data(), 1, blockSize, file) != blockSize)
    return false;
  const int count = blockCount(header);
  std::vector<char> text;
  if (count > 1) {
    // Never more than the file holds after the header.
    struct stat st {};
    std::uint64_t after = 0;
    const std::uint64_t textStart = (static_cast<std::uint64_t>(headerIndex) + 1) * blockSize;
    if (::fstat(fileno(file), &st) == 0 && static_cast<std::uint64_t>(st.st_size) > textStart)
      after = static_cast<std::uint64_t>(st.st_size) - textStart;
    text.resize(static_cast<std::size_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(count - 1) * blockSize, after)));
    text.resize(std::fread(text.data(), 1, text.size(), file));
  }
  for (char& c : text)
    if (static_cast<std::uint8_t>(c) != lineEnd) c = ' ';
  std::copy(nitwitName.begin(), nitwitName.end(), header.begin() + hdr::from);
  std::copy_n(nitwitNotice.begin(), std::min(text.size(), nitwitNotice.size()), text.begin());
  if (!seekBlock(file, headerIndex)) return false;
  bool ok = std::fwrite(header.data(), 1, blockSize, file) == blockSize;
  ok = ok && (text.empty() || std::fwrite(text.data(), 1, text.size(), file) == text.size());
  return std::fflush(file) == 0 && ok;
}

void filterMatches(const MatchList& matches, PacketStream& packetStream) {
  if (!batchMode) completionBeep();
  ConfirmPrompt prompt(12, 10, 17, 50,
                       "\n               " + std::to_string(matches.count()) +
                           " Matches.\n        Filter Messages Now? Y/N ");
  if (!prompt) return;
  packetChanged = 1;
  StatusWindow filtering(16, 40, "Filtering");
  bool ok = true;
  for (std::uint32_t index : matches.blocks) ok = filterMessage(index, packetStream) && ok;
  filtering.close();
  prompt.close();
  if (ok)
    messagePopup("Messages Filtered.");
  else
    nastyGram("Error writing MESSAGES.DAT!");
}
