#include "paksift/engine/scan_message_file.h"

#include <optional>

#include "paksift/engine/candidate_blocks.h"
#include "paksift/engine/split_scan.h"
#include "platform/mapped_reads.h"

namespace paksift::engine {

namespace {

// Blocks a message may span after its header: the block count has six digits.
constexpr std::uint64_t longestMessage = 999999;

}  // namespace

ScanResult scanMessageFile(const std::string& path, const Matcher& matcher, MatchSink& sink,
                           const ScanOptions& options) {
  MessageFileReader reader(path, options.read);
  if (!reader.isOpen()) return {ScanEnd::Unreadable, 0};
  std::optional<Matcher> onPath;
  if (options.searchPath && searchPathAvailable(*options.searchPath)) {
    onPath.emplace(matcher);
    onPath->useSearchPath(*options.searchPath);
  }
  const Matcher& used = onPath ? *onPath : matcher;
  MessageWalk walk(reader, used, sink);
  if (reader.mapped() && !walk.patternsToMark().empty()) {
    // No message past the last index a scan reaches can matter.
    const platform::MappedReadGuard guard;
    CandidateBlocks marks(reader.mappedFile(), walk.patternsToMark(), walk.nulsWanted(),
                          std::uint64_t{qwk::maxBlockIndex} + 1 + longestMessage);
    walk.useMarks(marks);
    scanSplit(path, marks, walk, used, sink, options.read, options.oneThread ? UINT64_MAX : options.splitFromSlices);
  } else {
    while (walk.step() == MessageWalk::Step::Next) {
    }
  }
  return {walk.end(), walk.index()};
}

}  // namespace paksift::engine
