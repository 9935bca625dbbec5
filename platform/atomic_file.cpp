#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

namespace {

std::string directoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The permissions for the new file: those of the file it replaces, else what a newly
// created file gets under the current umask.
mode_t modeFor(const std::string& path) {
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Makes a finished rename last across a crash as well.
void syncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
  std::string pattern = directoryOf(path_) + ".tmpXXXXXX";
  fd_ = ::mkstemp(pattern.data());
  if (fd_ < 0) {
    fail("cannot create a temporary file for", path_);
    return;
  }
  tempPath_ = std::move(pattern);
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
      fail("cannot write", tempPath_);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string AtomicFile::commit() {
  if (fd_ < 0 || !error_.empty()) return error_;
  if (::fchmod(fd_, modeFor(path_)) != 0 || ::fsync(fd_) != 0) fail("cannot write", tempPath_);
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) fail("cannot write", tempPath_);
  if (!error_.empty()) return error_;
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    fail("cannot replace", path_);
    return error_;
  }
  committed_ = true;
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
