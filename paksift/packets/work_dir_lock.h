// One run at a time owns the work directory: the folder holding ./scanwork (and the
// directory named with /b) is locked from before the first unpack or clean-up to the
// end of the shutdown.
#pragma once
#include <string>

#include "platform/file_lock.h"

namespace paksift::packets {

class WorkDirLock {
 public:
  // Locks the current directory and, when given, the bypass directory. Returns "" or the
  // message for the user when another run holds either.
  std::string take(const std::string& bypassDirectory);

 private:
  platform::FileLock folder_, bypass_;
};

}  // namespace paksift::packets
