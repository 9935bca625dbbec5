#include "tools/archive_unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <set>

#include "tools/archive_entries.h"

namespace tools {

namespace {

constexpr int statusNotArchive = 2;
constexpr int statusRefused = 3;
constexpr int statusWriteFailed = 4;

std::string archiveError(archive* a) {
  const char* msg = archive_error_string(a);
  return msg ? msg : "read error";
}

// First pass: every entry must be safe and land on its own name.
UnpackResult checkAll(const std::string& packet) {
  UnpackResult result;
  ArchiveReader reader = openArchive(packet, result.error);
  if (!reader) {
    result.status = statusNotArchive;
    return result;
  }
  std::set<std::string> names;
  archive_entry* entry = nullptr;
  int rc;
  while ((rc = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
    const char* raw = archive_entry_pathname(entry);
    std::string shown = raw ? raw : "?";
    EntryCheck check = checkEntry(entry);
    if (check.kind == EntryKind::Refused) {
      result.status = statusRefused;
      result.error = "refused entry " + shown + ": " + check.reason;
      return result;
    }
    if (check.kind == EntryKind::File && !names.insert(check.name).second) {
      result.status = statusRefused;
      result.error = "two entries unpack to " + check.name;
      return result;
    }
    if (archive_read_data_skip(reader.get()) != ARCHIVE_OK) {
      result.status = statusNotArchive;
      result.error = archiveError(reader.get());
      return result;
    }
  }
  if (rc != ARCHIVE_EOF) {
    result.status = statusNotArchive;
    result.error = archiveError(reader.get());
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

// Copies the data of the current entry into path; an error text on failure.
std::string extractTo(archive* a, const std::string& path) {
  // A file already there is replaced, not written into: it may be a link to
  // somewhere else.
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return path + ": " + std::strerror(errno);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return path + ": " + std::strerror(errno);
  std::array<char, 65536> buffer{};
  std::string error;
  while (true) {
    la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
    if (n == 0) break;
    if (n < 0) {
      error = archiveError(a);
      break;
    }
    if (!writeAll(fd, buffer.data(), static_cast<std::size_t>(n))) {
      error = path + ": " + std::strerror(errno);
      break;
    }
  }
  if (close(fd) != 0 && error.empty()) error = path + ": " + std::strerror(errno);
  return error;
}

}  // namespace

UnpackResult unpackArchive(const std::string& packet, const std::string& dir) {
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    UnpackResult result;
    result.status = statusWriteFailed;
    result.error = dir + ": not a directory";
    return result;
  }
  UnpackResult result = checkAll(packet);
  if (result.status != 0) return result;

  ArchiveReader reader = openArchive(packet, result.error);
  if (!reader) {
    result.status = statusNotArchive;
    return result;
  }
  std::string prefix = dir;
  if (prefix.back() != '/') prefix += '/';
  archive_entry* entry = nullptr;
  int rc;
  while ((rc = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
    EntryCheck check = checkEntry(entry);
    if (check.kind != EntryKind::File) continue;
    result.error = extractTo(reader.get(), prefix + check.name);
    if (!result.error.empty()) {
      result.status = statusWriteFailed;
      return result;
    }
    ++result.files;
  }
  if (rc != ARCHIVE_EOF) {
    result.status = statusNotArchive;
    result.error = archiveError(reader.get());
  }
  return result;
}

}  // namespace tools
