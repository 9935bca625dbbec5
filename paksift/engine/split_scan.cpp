#include "paksift/engine/split_scan.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "paksift/engine/candidate_blocks.h"
#include "paksift/engine/match_sink.h"
#include "paksift/engine/matcher.h"
#include "paksift/engine/message_file_reader.h"
#include "paksift/engine/message_walk.h"
#include "paksift/qwk/packet_files.h"
#include "platform/mapped_reads.h"

namespace paksift::engine {

namespace {

constexpr std::uint64_t perSlice = CandidateBlocks::blocksPerSlice;

// The matches the second thread holds back until the first one takes them: their header
// blocks, and their headers when the sink wants them.
class HeldMatches : public MatchSink {
 public:
  explicit HeldMatches(bool keepHeaders) : keepHeaders_(keepHeaders) {}
  bool matched(std::uint32_t headerBlock, const qwk::MessageHeader& header) override {
    if (keepHeaders_) headers.push_back(header);
    blocks.push_back(headerBlock);
    return true;
  }
  std::size_t size() const { return blocks.size(); }

  std::vector<std::uint32_t> blocks;
  std::vector<qwk::MessageHeader> headers;

 private:
  bool keepHeaders_;
};

// What the second thread found, from where it started.
struct SecondHalf {
  // A header it read, with how many matches it had found before it.
  struct Checkpoint {
    std::uint64_t index;
    std::size_t matchesBefore;
  };
  // Where a reading of its ended: the end of the messages (`end`), or a stop at a header it
  // did not read (`stopped`: the first thread reads on from there).
  struct Event {
    std::uint64_t index;
    bool stopped;
    ScanEnd end;
  };
  explicit SecondHalf(bool keepHeaders) : matches(keepHeaders) {}
  HeldMatches matches;
  std::vector<Checkpoint> checkpoints;
  std::vector<Event> events;
  std::uint64_t searchedEnd = 0;  // its slices below this one are searched
  bool fileCut = false;           // a mapped page had gone: the file was cut short meanwhile
  std::exception_ptr failure;
};

// The first block from `block` on that holds a block count of at least 1.
std::optional<std::uint64_t> likelyHeader(std::string_view file, std::uint64_t block) {
  for (; (block + 1) * qwk::blockSize <= file.size(); ++block) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data() + block * qwk::blockSize);
    if (qwk::blockCount(std::span<const std::uint8_t, qwk::blockSize>(bytes, qwk::blockSize)) >= 1)
      return block;
  }
  return std::nullopt;
}

void readSecondHalf(const std::string& path, const ReadOptions& read, CandidateBlocks& marks, const Matcher& matcher,
                    std::uint64_t firstSlice, std::size_t cap, const std::atomic<bool>& stop, SecondHalf& out) {
  out.searchedEnd = firstSlice;
  MessageFileReader reader(path, read);
  if (!reader.mapped()) return;
  const std::string_view file = reader.mappedFile();
  // Another size than the first thread saw: the file was changed meanwhile.
  if (file.size() != marks.fileSize()) {
    out.fileCut = true;
    return;
  }
  MessageWalk walk(reader, matcher, out.matches);
  walk.useMarks(marks);
  std::optional<std::uint64_t> start;
  if (!platform::readMapped([&] { start = likelyHeader(file, firstSlice * perSlice); })) out.fileCut = true;
  if (!start) return;
  walk.moveTo(*start);
  bool reading = true;
  for (std::uint64_t slice = firstSlice; reading && slice < marks.sliceCount() && !stop.load(); ++slice) {
    const bool read = platform::readMapped([&] {
      const std::string_view held = marks.searchSlice(slice, file);
      out.searchedEnd = slice + 1;
      const bool last = slice + 1 == marks.sliceCount();
      const std::uint64_t markedEnd = last ? UINT64_MAX : (slice + 1) * perSlice;
      if (walk.index() < markedEnd) out.checkpoints.push_back({walk.index(), out.matches.size()});
      for (;;) {
        if (out.matches.size() >= cap) {
          reading = false;
          return;
        }
        const MessageWalk::Step step = walk.step(markedEnd, held, slice * perSlice);
        if (step == MessageWalk::Step::Next) continue;
        if (step != MessageWalk::Step::End) return;
        out.events.push_back({walk.index(), false, walk.end()});
        // That reading may have begun at a block that only looked like a header: try
        // again after its end, in case the first thread's reading comes this way.
        start = walk.end() == ScanEnd::TooLarge ? std::nullopt : likelyHeader(file, walk.index() + 1);
        if (!start) {
          reading = false;
          return;
        }
        walk.moveTo(*start);
        out.checkpoints.push_back({*start, out.matches.size()});
      }
    });
    if (!read) {
      out.fileCut = true;
      return;
    }
    if (!start) return;
  }
  out.events.push_back({walk.index(), true, ScanEnd::FileEnd});
}

// Takes the second thread's findings from its checkpoint `from` on. True when that ends
// the walk; false when the first thread must read on from walk.index().
bool adopt(const SecondHalf& second, const SecondHalf::Checkpoint& from, MessageWalk& walk, MatchSink& sink) {
  const SecondHalf::Event* end = nullptr;
  for (const SecondHalf::Event& e : second.events)
    if (e.index >= from.index) {
      end = &e;
      break;
    }
  static const qwk::MessageHeader noHeader{};
  const HeldMatches& held = second.matches;
  for (std::size_t i = from.matchesBefore; i < held.size(); ++i) {
    const std::uint32_t block = held.blocks[i];
    if (end && block > end->index) break;
    if (!sink.matched(block, held.headers.empty() ? noHeader : held.headers[i])) {
      walk.endAt(block, ScanEnd::CapacityReached);
      return true;
    }
  }
  if (!end || end->stopped) {
    walk.moveTo(end ? end->index : walk.index());
    return false;
  }
  walk.endAt(end->index, end->end);
  return true;
}

}  // namespace

void scanSplit(const std::string& path, CandidateBlocks& marks, MessageWalk& walk, const Matcher& matcher,
               MatchSink& sink, const ReadOptions& reading, std::uint64_t splitFrom) {
  const std::uint64_t slices = marks.sliceCount();
  // A mapped page that has gone ends the scan: the file was cut short while it was read.
  const auto fileCut = [&walk] { walk.endAt(walk.index(), ScanEnd::FileCut); };
  if (slices == 0) {
    if (!platform::readMapped([&] {
          while (walk.step() == MessageWalk::Step::Next) {
          }
        }))
      fileCut();
    return;
  }
  std::uint64_t firstHalf = slices;
  SecondHalf second(sink.wantsHeaders());
  std::atomic<bool> stop{false};
  {
    std::jthread helper;
    if (slices >= splitFrom) {
      try {
        const std::size_t cap = sink.room();
        helper = std::jthread([&, cap, firstSlice = slices / 2] {
          try {
            readSecondHalf(path, reading, marks, matcher, firstSlice, cap, stop, second);
          } catch (...) {
            second.failure = std::current_exception();
          }
        });
        firstHalf = slices / 2;
      } catch (const std::system_error&) {
        // No second thread: this one reads everything.
      }
    }
    // Whatever ends this thread's reading early ends the other's too.
    struct StopOnExit {
      std::atomic<bool>& stop;
      bool armed = true;
      ~StopOnExit() {
        if (armed) stop.store(true);
      }
    } stopOnExit{stop};
    for (std::uint64_t slice = 0; slice < firstHalf; ++slice) {
      MessageWalk::Step step = MessageWalk::Step::Next;
      const bool read = platform::readMapped([&] {
        const std::string_view held = marks.searchSlice(slice);
        const std::uint64_t markedEnd = slice + 1 == slices ? UINT64_MAX : (slice + 1) * perSlice;
        do step = walk.step(markedEnd, held, slice * perSlice);
        while (step == MessageWalk::Step::Next);
      });
      if (!read) {
        fileCut();
        return;
      }
      if (step == MessageWalk::Step::End) return;
    }
    if (firstHalf == slices) return;
    stopOnExit.armed = false;  // the second thread reads on to its end
  }
  if (second.failure) std::rethrow_exception(second.failure);
  if (second.fileCut) {
    fileCut();
    return;
  }

  // The second half: read on, pausing at each header the second thread read, until one
  // is reached; its slices are searched, the rest are searched here as they are needed.
  std::uint64_t searched = second.searchedEnd;
  std::size_t next = 0;
  const bool read = platform::readMapped([&] {
    for (;;) {
      while (next < second.checkpoints.size() && second.checkpoints[next].index < walk.index()) ++next;
      walk.pauseAt(next < second.checkpoints.size() ? second.checkpoints[next].index : UINT64_MAX);
      const std::uint64_t markedEnd = searched >= slices ? UINT64_MAX : searched * perSlice;
      switch (walk.step(markedEnd)) {
        case MessageWalk::Step::Next:
          break;
        case MessageWalk::Step::End:
          return;
        case MessageWalk::Step::WaitForMarks:
          marks.searchSlice(searched++);
          break;
        case MessageWalk::Step::Paused:
          if (walk.index() != second.checkpoints[next].index) break;
          walk.pauseAt(UINT64_MAX);
          if (adopt(second, second.checkpoints[next], walk, sink)) return;
          next = second.checkpoints.size();
          break;
      }
    }
  });
  if (!read) fileCut();
}

}  // namespace paksift::engine
