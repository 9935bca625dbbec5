#include "tools/archive_unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "platform/ascii.h"
#include "tools/archive_entries.h"

namespace tools {

namespace {

constexpr int statusNotArchive = 2;
constexpr int statusRefused = 3;
constexpr int statusWriteFailed = 4;
constexpr int statusNoSpace = 5;

std::string archiveError(archive* a) {
  const char* msg = archive_error_string(a);
  return msg ? msg : "read error";
}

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

// First pass: every entry must be safe, land on its own name (without regard to case:
// packet files are looked up that way), and the declared sizes must fit.
UnpackResult checkAll(const std::string& packet, const std::string& dir) {
  UnpackResult result;
  ArchiveReader reader = openArchive(packet, result.error);
  if (!reader) {
    result.status = statusNotArchive;
    return result;
  }
  std::set<std::string> names;
  std::uint64_t declared = 0;
  archive_entry* entry = nullptr;
  int rc;
  while ((rc = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
    const char* raw = archive_entry_pathname(entry);
    std::string shown = printable(raw ? raw : "?");
    EntryCheck check = checkEntry(entry);
    if (check.kind == EntryKind::Refused) {
      result.status = statusRefused;
      result.error = "refused entry " + shown + ": " + check.reason;
      return result;
    }
    if (check.kind == EntryKind::File && !names.insert(foldCase(check.name)).second) {
      result.status = statusRefused;
      result.error = "two entries unpack to " + printable(check.name);
      return result;
    }
    if (check.kind == EntryKind::File && archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0)
      declared += static_cast<std::uint64_t>(archive_entry_size(entry));
    if (archive_read_data_skip(reader.get()) != ARCHIVE_OK) {
      result.status = statusNotArchive;
      result.error = archiveError(reader.get());
      return result;
    }
  }
  if (rc != ARCHIVE_EOF) {
    result.status = statusNotArchive;
    result.error = archiveError(reader.get());
    return result;
  }
  const std::uint64_t available = freeBytes(dir);
  if (available < unpackReserve() || declared > available - unpackReserve()) {
    result.status = statusNoSpace;
    result.error = spaceError(dir);
  }
  return result;
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies the data of the current entry into path; an error text and a status on
// failure. Stops before a chunk would leave less than the reserve free, since sizes
// declared in an archive may lie.
std::string extractTo(archive* a, const std::string& dir, const std::string& path, int& status) {
  status = statusWriteFailed;
  // A file already there is replaced, not written into: it may be a link to
  // somewhere else.
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return printable(path) + ": " + std::strerror(errno);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return printable(path) + ": " + std::strerror(errno);
  std::array<char, 65536> buffer{};
  std::string error;
  while (true) {
    la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
    if (n == 0) break;
    if (n < 0) {
      error = archiveError(a);
      status = statusNotArchive;
      break;
    }
    const std::uint64_t available = freeBytes(dir);
    if (available < unpackReserve() || static_cast<std::uint64_t>(n) > available - unpackReserve()) {
      error = spaceError(dir);
      status = statusNoSpace;
      break;
    }
    if (!writeAll(fd, buffer.data(), static_cast<std::size_t>(n))) {
      error = printable(path) + ": " + std::strerror(errno);
      break;
    }
  }
  if (close(fd) != 0 && error.empty()) error = printable(path) + ": " + std::strerror(errno);
  return error;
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
  if (dirError != 0) {
    UnpackResult result;
    result.status = statusWriteFailed;
    result.error = printable(dir) + ": " + std::strerror(dirError);
    return result;
  }
  UnpackResult result = checkAll(packet, dir);
  if (result.status != 0) return result;

  ArchiveReader reader = openArchive(packet, result.error);
  if (!reader) {
    result.status = statusNotArchive;
    return result;
  }
  std::string prefix = dir;
  if (prefix.back() != '/') prefix += '/';
  std::vector<std::string> written;
  archive_entry* entry = nullptr;
  int rc;
  while ((rc = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
    EntryCheck check = checkEntry(entry);
    if (check.kind != EntryKind::File) continue;
    const std::string path = prefix + check.name;
    written.push_back(path);
    result.error = extractTo(reader.get(), dir, path, result.status);
    if (!result.error.empty()) break;
    result.status = 0;
    ++result.files;
  }
  if (result.error.empty() && rc != ARCHIVE_EOF) {
    result.status = statusNotArchive;
    result.error = archiveError(reader.get());
  }
  if (!result.error.empty()) {
    for (const std::string& path : written) unlink(path.c_str());
    result.files = 0;
  }
  return result;
}

}  // namespace tools
