#include "paksift/packets/work_dir_lock.h"

#include "paksift/packets/archiver.h"

namespace paksift::packets {

namespace {

// Busy: another run holds it. Any other failure (a filesystem without locks, a folder
// that cannot be opened) leaves the run unprotected rather than stopping it; an
// unreadable /b directory is reported by what reads it.
bool busy(platform::FileLock& lock, const std::string& path) {
  return lock.lock(path, false) == platform::FileLock::Result::Busy;
}

}  // namespace

std::string WorkDirLock::take(const std::string& bypassDirectory) {
  const std::string inUse = " is in use by another PAKSIFT run";
  if (busy(folder_, ".")) return std::string(workDirectory) + inUse;
  if (!bypassDirectory.empty() && busy(bypass_, bypassDirectory)) return bypassDirectory + inUse;
  return {};
}

}  // namespace paksift::packets
