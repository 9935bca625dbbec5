// Reads the messages of the message file one at a time, forward from block 1, and
// hands the ones the matcher matches to a sink. With the marks of
// where each string occurs (CandidateBlocks), a message neither string can occur in is
// judged by its header alone: its text is not read and the matcher not run.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "paksift/engine/candidate_blocks.h"
#include "paksift/engine/match_sink.h"
#include "paksift/engine/matcher.h"
#include "paksift/engine/message_gate.h"

namespace paksift::engine {

class MessageFileReader;

// How the reading of the message file ended. FileCut: the mapped file was cut short by
// someone else while it was read.
enum class ScanEnd { FileEnd, CapacityReached, TooLarge, Unreadable, FileCut };

class MessageWalk {
 public:
  enum class Step { Next, WaitForMarks, Paused, End };

  // The matcher and the sink must outlive the walk.
  MessageWalk(MessageFileReader& reader, const Matcher& matcher, MatchSink& sink);

  // The patterns whose occurrences can rule messages out, for the marks to be searched
  // for (empty: every message must be searched), and whether NUL marks are wanted.
  const std::vector<const Pattern*>& patternsToMark() const { return toMark_; }
  bool nulsWanted() const { return nulsWanted_; }
  // From now on messages are gated by these marks, made for patternsToMark().
  void useMarks(const CandidateBlocks& marks) { marks_ = &marks; }

  // Reads the message at the current header. WaitForMarks, having done nothing, when the
  // message reaches block `markedEnd` or beyond (the marks end there so far). `held` holds
  // the file's bytes from block `heldBlock` on (the slice just searched, still in the
  // cache); headers are read from it where it holds them.
  Step step(std::uint64_t markedEnd = UINT64_MAX, std::string_view held = {}, std::uint64_t heldBlock = 0);
  // The block of the next header to read.
  std::uint64_t index() const { return index_; }
  // Go on from another header (a walk that starts in the middle of the file).
  void moveTo(std::uint64_t index) { index_ = index; }
  // step() returns Paused, having read nothing, once the next header is at this block or
  // beyond.
  void pauseAt(std::uint64_t index) { pauseAt_ = index; }
  // The walk ended at the header `index` (found by another walk of the same file).
  void endAt(std::uint64_t index, ScanEnd end) {
    index_ = index;
    end_ = end;
  }
  ScanEnd end() const { return end_; }

 private:
  bool mayOccur(std::size_t k, int count, std::uint8_t status) const;
  void passQuiet(std::uint64_t markedEnd, std::string_view held, std::uint64_t heldBlock);
  Step finish(ScanEnd end) {
    end_ = end;
    return Step::End;
  }

  MessageFileReader& reader_;
  const Matcher& matcher_;
  MatchSink& sink_;
  SearchTexts texts_;
  bool textNeeded_;
  bool second_;  // the second string is searched
  std::array<MessageGate, 2> gates_{};
  std::array<std::size_t, 2> markIndex_{};
  std::vector<const Pattern*> toMark_;
  bool nulsWanted_ = false;
  const CandidateBlocks* marks_ = nullptr;
  bool quietMatches_ = false;  // a message holding neither string matches (NOT searches)
  std::uint64_t index_ = 1;
  std::uint64_t pauseAt_ = UINT64_MAX;
  ScanEnd end_ = ScanEnd::FileEnd;
};

}  // namespace paksift::engine
