// "Go!": scan the unpacked packet and hand the matches to the chosen output.
#pragma once
#include "paksift/state/output_outcome.h"

namespace paksift::search {

// How the scan itself ended.
enum class ScanStatus {
  Done,             // read to the end; the matches went on to the output
  NothingToScan,    // a reply packet without replies (a notice, no failure)
  NothingMatched,   // a notice, no failure
  NoInputPacket,
  NoSearchString,
  NoMessageFile,
  OutOfMemory,      // no room for the match list: the run is asked to end
  MemoryFull,       // stopped at the match list's capacity; the matches went on
  TooLarge,         // stopped at the last block index that fits; the matches went on
  FileCut,          // the message file shrank during the scan: nothing went on
};

// What a scan came to: how it ended and what its output did.
struct ScanOutcome {
  ScanStatus status = ScanStatus::Done;
  state::OutputOutcome output = state::OutputOutcome::NotRun;

  // Whether a failure was reported (a notice is none; a declined output is none).
  bool failed() const {
    const bool scanFailed = status != ScanStatus::Done && status != ScanStatus::NothingToScan &&
                            status != ScanStatus::NothingMatched;
    return scanFailed || output == state::OutputOutcome::Failed;
  }
  bool operator==(const ScanOutcome&) const = default;
};

// Scans the current search over the unpacked packet, shows every failure and notice as
// a NastyGram, then browses (unless batchMode) and runs the output.
ScanOutcome scanPacket();

}  // namespace paksift::search
