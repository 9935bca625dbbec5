#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

std::string directoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// Closes the descriptor and removes the temporary file unless released.
struct TempFile {
  std::string path;
  int fd = -1;
  bool keep = false;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!keep && !path.empty()) ::unlink(path.c_str());
  }
};

std::string failure(std::string_view what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

}  // namespace

std::string replaceFile(const std::string& path, std::string_view bytes) {
  TempFile temp;
  std::string pattern = directoryOf(path) + ".tmpXXXXXX";
  temp.fd = ::mkstemp(pattern.data());
  if (temp.fd < 0) return failure("cannot create a temporary file for", path);
  temp.path = pattern;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(temp.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure("cannot write", temp.path);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(temp.fd) != 0) return failure("cannot write", temp.path);
  // Keep the mode of the file being replaced (mkstemp makes it 0600).
  struct stat old {};
  mode_t mode = 0644;
  if (::stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;
  ::fchmod(temp.fd, mode);
  int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0) return failure("cannot write", temp.path);
  if (::rename(temp.path.c_str(), path.c_str()) != 0) return failure("cannot replace", path);
  temp.keep = true;
  return "";
}

bool readWholeFile(const std::string& path, std::string& bytes) {
  TempFile file;  // only for closing the descriptor
  file.keep = true;
  file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file.fd < 0) return false;
  struct stat info {};
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  bytes.clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace platform
