// Reads the mapped message file on two threads, each reading half of it. The second
// thread cannot know where the first message of its half begins, so it starts at the
// first block there that looks like a header and follows the block counts from it. When
// the first thread comes to the second half, it reads on until it reaches a header the
// second thread also read: from there both would read the same messages, so the second
// thread's findings are taken as they are. Where the two never meet (a damaged packet),
// the first thread reads on alone, so the result is always that of one reading from the
// first message to the last.
#pragma once
#include <cstdint>
#include <string>

namespace paksift::engine {

class CandidateBlocks;
class Matcher;
class MatchSink;
class MessageWalk;
struct ReadOptions;

// `walk` reads `path` with `matcher` into `sink` gated by `marks`; returns when the walk
// has ended. A file of `splitFrom` slices or more is read on two threads. An exception on
// the second thread is thrown here.
void scanSplit(const std::string& path, CandidateBlocks& marks, MessageWalk& walk, const Matcher& matcher,
               MatchSink& sink, const ReadOptions& reading, std::uint64_t splitFrom);

}  // namespace paksift::engine
