#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace platform {
namespace {

// The files this process holds locks on: flock conflicts between two descriptors of one
// process too, so a second request for one of them must not touch the file. A child
// made by fork inherits the list but not the ownership: entries name their process.
struct HeldFile {
  unsigned long dev, ino;
  pid_t owner;
  bool operator==(const HeldFile&) const = default;
};
std::vector<HeldFile>& heldFiles() {
  static std::vector<HeldFile> held;
  return held;
}

}  // namespace

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), dev_(other.dev_), ino_(other.ino_) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    dev_ = other.dev_;
    ino_ = other.ino_;
  }
  return *this;
}

FileLock::Result FileLock::lock(const std::string& path, bool wait) {
  release();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Result::Failed;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return Result::Failed;
  }
  const HeldFile file{static_cast<unsigned long>(st.st_dev), static_cast<unsigned long>(st.st_ino), ::getpid()};
  auto& held = heldFiles();
  if (std::find(held.begin(), held.end(), file) != held.end()) {
    ::close(fd);
    return Result::Held;  // already ours through another lock object
  }
  int rc;
  while ((rc = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB))) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return saved == EWOULDBLOCK ? Result::Busy : Result::Failed;
  }
  fd_ = fd;
  dev_ = file.dev;
  ino_ = file.ino;
  held.push_back(file);
  return Result::Held;
}

void FileLock::release() {
  if (fd_ < 0) return;
  auto& held = heldFiles();
  held.erase(std::remove(held.begin(), held.end(), HeldFile{dev_, ino_, ::getpid()}), held.end());
  ::close(fd_);  // closing the only descriptor frees the lock
  fd_ = -1;
}

}  // namespace platform
