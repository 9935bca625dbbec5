/*
 * Opens the message file read-only and, for a non-empty regular file when the window is not
 * forced, maps it whole with a sequential-access hint; otherwise bytes are read with pread into a
 * growing buffer. fetch() clips each request to the file size and then takes the mapped or the
 * windowed path. Both paths depend on offsets only moving forward: the mapped path lets pages
 * behind the offset go, and the windowed path keeps only the bytes at or after the new offset.
 */
#include "paksift/engine/message_file_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace paksift::engine {

namespace {

// Pages behind the read are let go in steps of this size.
constexpr std::uint64_t releaseStep = 4u << 20;
// The read window where the file is not mapped.
constexpr std::size_t window = 1u << 20;

std::uint64_t pageSize() {
  static const std::uint64_t size = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

std::uint64_t pageDown(std::uint64_t offset) { return offset - offset % pageSize(); }

}  // namespace

MessageFileReader::MessageFileReader(const std::string& path, const ReadOptions& options) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  struct stat st {};
  // A failed fstat leaves fileSize_ at 0, so isOpen() is true but every fetch() returns empty.
  if (::fstat(fd_, &st) != 0) return;
  fileSize_ = static_cast<std::uint64_t>(st.st_size);
  // A zero-length file cannot be mapped, and a pipe or device goes through the window instead.
  if (options.windowed || !S_ISREG(st.st_mode) || fileSize_ == 0) return;
  void* m = ::mmap(nullptr, fileSize_, PROT_READ, MAP_PRIVATE, fd_, 0);
  // On failure map_ stays null, so fetch() falls back to the window.
  if (m == MAP_FAILED) return;
  map_ = static_cast<const char*>(m);
  ::madvise(m, fileSize_, MADV_SEQUENTIAL);
  if (options.afterMapping) options.afterMapping(path);
}

MessageFileReader::~MessageFileReader() {
  if (map_) ::munmap(const_cast<char*>(map_), fileSize_);
  if (fd_ >= 0) ::close(fd_);
}

std::string_view MessageFileReader::fetch(std::uint64_t offset, std::size_t length) {
  if (offset >= fileSize_) return {};
  length = static_cast<std::size_t>(std::min<std::uint64_t>(length, fileSize_ - offset));
  return map_ ? fetchMapped(offset, length) : fetchWindow(offset, length);
}

std::string_view MessageFileReader::fetchMapped(std::uint64_t offset, std::size_t length) {
  releaseBefore(offset);
  return {map_ + offset, length};
}

void MessageFileReader::releaseBefore(std::uint64_t offset) {
  if (!map_) return;
  // Pages are released only once a full step has built up; with 4 KiB pages, released_ 0 and
  // offset 5 MiB, keepFrom is 5 MiB, which is at least 4 MiB, so [0, 5 MiB) is let go.
  const std::uint64_t keepFrom = pageDown(std::min(offset, fileSize_));
  if (keepFrom >= released_ + releaseStep) {
    ::madvise(const_cast<char*>(map_) + released_, keepFrom - released_, MADV_DONTNEED);
    released_ = keepFrom;
  }
}

std::string_view MessageFileReader::fetchWindow(std::uint64_t offset, std::size_t length) {
  const std::uint64_t bufferEnd = bufferStart_ + filled_;
  if (offset >= bufferStart_ && offset + length <= bufferEnd)
    return {buffer_.data() + (offset - bufferStart_), length};
  std::size_t keep = 0;
  // The part of the old buffer at or after offset is moved to the front so it is not read again.
  if (offset >= bufferStart_ && offset < bufferEnd) {
    keep = static_cast<std::size_t>(bufferEnd - offset);
    std::memmove(buffer_.data(), buffer_.data() + (offset - bufferStart_), keep);
  }
  bufferStart_ = offset;
  filled_ = keep;
  // The buffer grows to fit a request longer than the window and never shrinks.
  if (buffer_.size() < std::max(length, window)) buffer_.resize(std::max(length, window));
  while (filled_ < length) {
    ssize_t n = ::pread(fd_, buffer_.data() + filled_, buffer_.size() - filled_,
                        static_cast<off_t>(bufferStart_ + filled_));
    // A read interrupted by a signal is retried; end of file or an error stops the loop, so fewer
    // bytes come back.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    filled_ += static_cast<std::size_t>(n);
  }
  return {buffer_.data(), std::min(length, filled_)};
}

}  // namespace paksift::engine
