#include "tools/archive_unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "platform/ascii.h"
#include "tools/archive_entries.h"
#include "tools/archive_unpack_source.h"

namespace tools {

namespace {

constexpr int statusNotArchive = 2;
constexpr int statusRefused = 3;
constexpr int statusWriteFailed = 4;
constexpr int statusNoSpace = 5;

std::string foldCase(std::string name) {
  for (char& c : name) c = platform::asciiLower(c);
  return name;
}

// Bytes the unprivileged user may still write on the filesystem holding dir.
std::uint64_t freeBytes(const std::string& dir) {
  struct statvfs fs {};
  if (statvfs(dir.c_str(), &fs) != 0) return UINT64_MAX;  // unknown: the writes will tell
  return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

std::string spaceError(const std::string& dir) {
  return "not enough free space in " + printable(dir) + " (" +
         std::to_string(unpackReserve() >> 20) + " MB must stay free)";
}

UnpackResult failed(int status, std::string error) {
  UnpackResult result;
  result.status = status;
  result.error = std::move(error);
  return result;
}

// First pass: every entry must be safe, land on its own name (without regard to case:
// packet files are looked up that way), and the declared sizes must fit.
UnpackResult checkAll(int fd, const std::string& dir) {
  std::string error;
  std::unique_ptr<EntrySource> source = openEntries(fd, error);
  if (!source) return failed(statusNotArchive, error);
  std::set<std::string> names;
  std::uint64_t declared = 0;
  while (source->next()) {
    EntryCheck check = source->check();
    if (check.kind == EntryKind::Refused)
      return failed(statusRefused, "refused entry " + printable(source->rawName()) + ": " + check.reason);
    if (check.kind == EntryKind::File && !names.insert(foldCase(check.name)).second)
      return failed(statusRefused, "two entries unpack to " + printable(check.name));
    if (check.kind == EntryKind::File) declared += source->declaredSize();
  }
  if (!source->error().empty()) return failed(statusNotArchive, source->error());
  const std::uint64_t available = freeBytes(dir);
  if (available < unpackReserve() || declared > available - unpackReserve())
    return failed(statusNoSpace, spaceError(dir));
  return {};
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies the contents of the current entry into path; an error text and a status on
// failure. Stops before a chunk would leave less than the reserve free, since sizes
// declared in an archive may lie.
std::string extractTo(EntrySource& source, const std::string& dir, const std::string& path, int& status) {
  status = statusWriteFailed;
  // A file already there is replaced, not written into: it may be a link to
  // somewhere else.
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return printable(path) + ": " + std::strerror(errno);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return printable(path) + ": " + std::strerror(errno);
  std::string error;
  const bool read = source.contents([&](std::span<const std::uint8_t> bytes) {
    const std::uint64_t available = freeBytes(dir);
    if (available < unpackReserve() || bytes.size() > available - unpackReserve()) {
      error = spaceError(dir);
      status = statusNoSpace;
      return false;
    }
    if (!writeAll(fd, bytes.data(), bytes.size())) {
      error = printable(path) + ": " + std::strerror(errno);
      return false;
    }
    return true;
  });
  if (!read && error.empty()) {
    error = printable(source.error());
    status = statusNotArchive;
  }
  if (close(fd) != 0 && error.empty()) error = printable(path) + ": " + std::strerror(errno);
  return error;
}

// Opens the packet for reading; only a regular file is an archive here. The name is
// looked at before it is opened (opening a device may do something) and the opened
// file again, without waiting on a FIFO.
int openPacket(const std::string& packet, std::string& error) {
  struct stat st {};
  if (stat(packet.c_str(), &st) != 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "a directory, not a packet" : "not a regular file";
    return -1;
  }
  const int fd = open(packet.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a regular file";
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::uint64_t unpackReserve() {
  if (const char* text = std::getenv("PKUNZIP_RESERVE"); text && *text) {
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (end && *end == '\0') return value;
  }
  return std::uint64_t{64} << 20;
}

UnpackResult unpackArchive(const std::string& packet, const std::string& dir) {
  struct stat st {};
  const int dirError = stat(dir.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (dirError != 0) return failed(statusWriteFailed, printable(dir) + ": " + std::strerror(dirError));
  std::string error;
  const int fd = openPacket(packet, error);
  if (fd < 0) return failed(statusNotArchive, error);
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};

  UnpackResult result = checkAll(fd, dir);
  if (result.status != 0) return result;
  std::unique_ptr<EntrySource> source = openEntries(fd, result.error);
  if (!source) return failed(statusNotArchive, result.error);

  std::string prefix = dir;
  if (prefix.back() != '/') prefix += '/';
  std::vector<std::string> written;
  while (source->next()) {
    EntryCheck check = source->check();
    if (check.kind != EntryKind::File) continue;
    const std::string path = prefix + check.name;
    written.push_back(path);
    result.error = extractTo(*source, dir, path, result.status);
    if (!result.error.empty()) break;
    result.status = 0;
    ++result.files;
  }
  if (result.error.empty() && !source->error().empty()) {
    result.status = statusNotArchive;
    result.error = source->error();
  }
  if (!result.error.empty()) {
    for (const std::string& path : written) unlink(path.c_str());
    result.files = 0;
  }
  return result;
}

}  // namespace tools
