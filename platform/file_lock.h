// Advisory locks between runs of the programs: flock(2) on a directory (or file),
// held by an open descriptor until the lock object ends. A process never meets its own
// lock: asking again for a path it already holds gives an empty lock that frees nothing.
#pragma once
#include <string>

namespace platform {

class FileLock {
 public:
  enum class Result { Held, Busy, Failed };

  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the exclusive lock of path; wait: block until it is free, else Busy at once.
  // Failed (with errno set) when path cannot be opened or the filesystem refuses locks.
  Result lock(const std::string& path, bool wait);
  // Gives the lock up (also at the end of the object).
  void release();

 private:
  int fd_ = -1;
  unsigned long dev_ = 0, ino_ = 0;
};

}  // namespace platform
