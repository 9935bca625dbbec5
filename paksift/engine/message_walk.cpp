#include "paksift/engine/message_walk.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

#include "paksift/engine/message_file_reader.h"
#include "paksift/qwk/packet_files.h"

namespace paksift::engine {

namespace {

// Blocks ahead of the walk whose first bytes are asked into the cache.
constexpr std::uint64_t prefetchBlocks = 16;

}  // namespace

MessageWalk::MessageWalk(MessageFileReader& reader, const Matcher& matcher, MatchSink& sink)
    : reader_(reader), matcher_(matcher), sink_(sink) {
  second_ = matcher.hasSecond();
  textNeeded_ = matcher.textNeeded();
  for (std::size_t k = 0; k < (second_ ? 2u : 1u); ++k) {
    gates_[k] = gateFor(matcher.pattern(k), matcher.field(k));
    if (gates_[k].rule == MessageGate::Rule::Always) continue;
    markIndex_[k] = toMark_.size();
    toMark_.push_back(&matcher.pattern(k));
    nulsWanted_ = nulsWanted_ || gates_[k].nulMatters;
  }
  quietMatches_ = matcher.matches(texts_, false, false);
}

bool MessageWalk::mayOccur(std::size_t k, int count, std::uint8_t status) const {
  if (k == 1 && !second_) return false;
  if (!marks_ || gates_[k].rule == MessageGate::Rule::Always) return true;
  const std::uint64_t end = index_ + static_cast<std::uint64_t>(std::max(count, 1));
  return mayMatch(gates_[k], *marks_, markIndex_[k], index_, end, status);
}

// The block count as the common header stores it: blanks, then digits. 0 for any other
// form, which blockCount() reads.
int plainBlockCount(const std::uint8_t* field) {
  int i = 0;
  while (i < qwk::hdr::blocksLen && field[i] == ' ') ++i;
  int value = 0;
  const int first = i;
  for (; i < qwk::hdr::blocksLen && static_cast<unsigned>(field[i] - '0') < 10u; ++i)
    value = value * 10 + (field[i] - '0');
  return i == first ? 0 : value;
}

// Passes over the messages that can match neither string and need nothing but their block
// count read: whole in the file, marked, below the last index, with the header in `held`
// (file bytes from block `heldBlock` on). Stops at any other message, which step() then
// reads as usual.
void MessageWalk::passQuiet(std::uint64_t markedEnd, std::string_view held, std::uint64_t heldBlock) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(held.data());
  const std::uint64_t fileBlocks = reader_.fileSize() / qwk::blockSize;
  const std::uint64_t heldEnd = std::min(heldBlock + held.size() / qwk::blockSize, fileBlocks);
  std::uint64_t index = index_;
  if (index < heldBlock || index >= heldEnd) return;
  const std::uint64_t lastIndex =
      std::min<std::uint64_t>({qwk::maxBlockIndex, heldEnd - 1, pauseAt_ - 1});
  std::uint64_t fetched = index;  // blocks below have been asked into the cache
  while (index <= lastIndex) {
    // Any block ahead may be the next header: ask for the few after this one early, as
    // waiting for each header in turn is what this loop would otherwise spend its time on.
    fetched = std::max(fetched, index);
    for (const std::uint64_t ahead = std::min(index + prefetchBlocks, heldEnd); fetched < ahead; ++fetched) {
      __builtin_prefetch(bytes + (fetched - heldBlock) * qwk::blockSize);
      __builtin_prefetch(bytes + (fetched - heldBlock) * qwk::blockSize + qwk::hdr::blocks);
    }
    const std::uint8_t* header = bytes + (index - heldBlock) * qwk::blockSize;
    const int count = plainBlockCount(header + qwk::hdr::blocks);
    if (count == 0) break;
    const std::uint64_t end = index + static_cast<std::uint64_t>(count);
    if (end > markedEnd || end > fileBlocks) break;
    if (mayMatch(gates_[0], *marks_, markIndex_[0], index, end, header[qwk::hdr::status])) break;
    if (second_ && mayMatch(gates_[1], *marks_, markIndex_[1], index, end, header[qwk::hdr::status]))
      break;
    index = end;
  }
  index_ = index;
  reader_.releaseBefore(index * qwk::blockSize);
}

MessageWalk::Step MessageWalk::step(std::uint64_t markedEnd, std::string_view held, std::uint64_t heldBlock) {
  if (marks_ && !quietMatches_) {
    if (!held.empty()) passQuiet(markedEnd, held, heldBlock);
    else if (reader_.mapped()) passQuiet(markedEnd, reader_.mappedFile(), 0);
  }
  if (index_ >= pauseAt_) return Step::Paused;
  const std::string_view headerBytes = reader_.fetch(index_ * qwk::blockSize, qwk::blockSize);
  if (headerBytes.size() < qwk::blockSize) return finish(ScanEnd::FileEnd);
  const std::span<const std::uint8_t, qwk::blockSize> raw(
      reinterpret_cast<const std::uint8_t*>(headerBytes.data()), qwk::blockSize);
  const int count = qwk::blockCount(raw);
  if (count == 0) return finish(ScanEnd::FileEnd);
  if (index_ > qwk::maxBlockIndex) return finish(ScanEnd::TooLarge);
  if (marks_) {
    if (index_ + static_cast<std::uint64_t>(std::max(count, 1)) > markedEnd) return Step::WaitForMarks;
  }
  const std::size_t textLength = count > 1 ? static_cast<std::size_t>(count - 1) * qwk::blockSize : 0;
  const std::uint64_t textStart = (index_ + 1) * qwk::blockSize;
  const std::size_t textHeld = static_cast<std::size_t>(std::min<std::uint64_t>(
      textLength, reader_.fileSize() > textStart ? reader_.fileSize() - textStart : 0));
  const bool may1 = mayOccur(0, count, raw[qwk::hdr::status]);
  const bool may2 = mayOccur(1, count, raw[qwk::hdr::status]);
  // Most messages hold neither string: their header is not even copied.
  qwk::MessageHeader header;
  const auto copyHeader = [&] {
    std::memcpy(header.data(), raw.data(), qwk::blockSize);
    qwk::applyConferenceRule(header);
  };
  const bool searched = may1 || may2;
  if (searched) {
    copyHeader();
    // Header fields alone need no text: it is skipped, not read.
    std::string_view text;
    if (textNeeded_) text = reader_.fetch(textStart, textLength);
    matcher_.buildTexts(texts_, header, text);
  }
  if (matcher_.matches(texts_, may1, may2)) {
    if (!searched) copyHeader();
    if (!sink_.matched(static_cast<std::uint32_t>(index_), header)) return finish(ScanEnd::CapacityReached);
  }
  // A negative count or a text cut short by the end of the file: nothing follows.
  if (count < 0 || textHeld < textLength) return finish(ScanEnd::FileEnd);
  index_ += static_cast<std::uint64_t>(count);
  return Step::Next;
}

}  // namespace paksift::engine
