#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

namespace platform {

namespace {

constexpr std::string_view tempSuffix = ".tmp";
constexpr std::size_t uniqueLength = 6;  // the XXXXXX of mkstemp

std::string directoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// ".<name>.tmp": the start of every temporary file name for the target path.
std::string tempPrefix(const std::string& path) {
  auto slash = path.rfind('/');
  return "." + path.substr(slash == std::string::npos ? 0 : slash + 1) + std::string(tempSuffix);
}

// The old file's status, or that of a file yet to be made (its permissions those a
// newly created file gets under the current umask; owner unknown).
struct stat oldStatus(const std::string& path, bool& exists) {
  struct stat old {};
  exists = ::stat(path.c_str(), &old) == 0;
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    old.st_mode = 0666 & ~mask;
  }
  return old;
}

// Makes a finished rename last across a crash as well.
void syncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Removes the temporary files of earlier replaces of path that were killed before the
// rename: those named like them that no live writer holds locked.
void removeStaleTemporaries(const std::string& path) {
  const std::string dir = directoryOf(path), prefix = tempPrefix(path);
  DIR* listing = ::opendir(dir.c_str());
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name(entry->d_name);
    if (name.size() != prefix.size() + uniqueLength || !name.starts_with(prefix)) continue;
    const std::string stale = dir + std::string(name);
    const int fd = ::open(stale.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlink(stale.c_str());
    ::close(fd);
  }
  ::closedir(listing);
}

// Owner and group of the old file, as far as this process may give them: the group
// alone when the owner cannot be set, nothing when neither can.
void keepOwner(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid)) return;
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
  removeStaleTemporaries(path_);
  const std::string dir = directoryOf(path_);
  // An unnamed file is named later through /proc; without /proc it could not be.
  if (::access("/proc/self/fd", X_OK) == 0) fd_ = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd_ >= 0) {
    unnamed_ = true;
  } else {
    std::string pattern = dir + tempPrefix(path_) + std::string(uniqueLength, 'X');
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) {
      fail("cannot create a temporary file for", path_);
      return;
    }
    tempPath_ = std::move(pattern);
  }
  // Held until the end: marks the file as in use for removeStaleTemporaries.
  ::flock(fd_, LOCK_EX);
}

AtomicFile::AtomicFile(std::string path, std::string tempPath)
    : path_(std::move(path)), tempPath_(std::move(tempPath)) {
  fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    fail("cannot create", tempPath_);
    tempPath_.clear();
  }
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !tempPath_.empty()) ::unlink(tempPath_.c_str());
}

void AtomicFile::fail(std::string_view what, const std::string& path) {
  if (error_.empty()) error_ = std::string(what) + " " + path + ": " + std::strerror(errno);
}

bool AtomicFile::write(std::string_view bytes) {
  if (fd_ < 0 || !error_.empty()) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write", path_);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Gives the unnamed temporary file a name beside the target, so that it can be
// renamed over it.
bool AtomicFile::nameTemporary() {
  const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
  const std::string base = directoryOf(path_) + tempPrefix(path_);
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = base;
    for (std::size_t i = 0; i < uniqueLength; ++i) name += letters[pick(random)];
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
      tempPath_ = std::move(name);
      return true;
    }
    if (errno != EEXIST) break;
  }
  fail("cannot name the new file for", path_);
  return false;
}

std::string AtomicFile::commit() {
  if (fd_ < 0 || !error_.empty()) return error_;
  bool exists = false;
  const struct stat old = oldStatus(path_, exists);
  if (exists) keepOwner(fd_, old);
  if (::fchmod(fd_, old.st_mode & 07777) != 0 || ::fsync(fd_) != 0) fail("cannot write", path_);
  if (error_.empty() && unnamed_) nameTemporary();
  // The descriptor (and its lock) is kept until the rename is done.
  if (error_.empty() && ::rename(tempPath_.c_str(), path_.c_str()) != 0) fail("cannot replace", path_);
  if (error_.empty()) committed_ = true;
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) fail("cannot write", path_);
  if (!error_.empty()) return error_;
  syncDirectory(directoryOf(path_));
  return "";
}

std::string replaceFile(const std::string& path, std::string_view bytes) {
  AtomicFile file(path);
  file.write(bytes);
  return file.commit();
}

bool readWholeFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace platform
