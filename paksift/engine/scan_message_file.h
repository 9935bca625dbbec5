// The search engine's entry point: reads a message file forward from block 1 and hands
// each message the matcher matches to a sink.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "paksift/engine/match_sink.h"
#include "paksift/engine/matcher.h"
#include "paksift/engine/message_file_reader.h"
#include "paksift/engine/message_walk.h"

namespace paksift::engine {

struct ScanOptions {
  ReadOptions read;
  // The search path (none, or one this processor does not run: the matcher's own).
  std::optional<SearchPath> searchPath;
  // A mapped file of this many 256 KB slices or more is read on two threads.
  std::uint64_t splitFromSlices = 4;
  // One thread reads the whole file.
  bool oneThread = false;
};

struct ScanResult {
  ScanEnd end = ScanEnd::FileEnd;
  std::uint64_t lastIndex = 0;  // the header block index at which the read stopped
};

// Unreadable when the file cannot be opened. A sink that wants no more
// (CapacityReached) ends the scan; so does a file cut short while it is read (FileCut),
// after which what the sink was given may be wrong for the file as it is now.
ScanResult scanMessageFile(const std::string& path, const Matcher& matcher, MatchSink& sink,
                           const ScanOptions& options = {});

}  // namespace paksift::engine
