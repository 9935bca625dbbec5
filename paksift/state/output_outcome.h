// What an output step (save, print, filter, new conference) came to.
#pragma once

namespace paksift::state {

enum class OutputOutcome {
  NotRun,    // the scan ended before any output
  Declined,  // the user answered No to the output's question
  Done,
  Failed,    // reported with a NastyGram
};

}  // namespace paksift::state
