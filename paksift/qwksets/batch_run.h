// The unattended run of every QwkSet against one packet (/q).
#pragma once

namespace paksift::qwksets {

// Exit statuses of an unattended run (the shutdown's re-pack adds the last; a run cut
// short for want of memory ends with 9 as an interactive one does).
enum BatchStatus : int {
  BatchDone = 0,            // every set ran; a changed packet was packed back
  BatchNotRun = 2,          // no packet, no sets, or the packet could not be unpacked
  BatchSetFailed = 3,       // a set reported a failure (nothing matching is none)
  BatchRepackFailed = 4,    // the changed packet could not be packed back; changes kept
};

// Runs every set; returns BatchDone, BatchNotRun or BatchSetFailed.
int runBatch();

}  // namespace paksift::qwksets
