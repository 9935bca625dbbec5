/*
 * Builds a new ZIP archive with minizip on the caller's stdio stream. Both entry paths open in raw
 * mode, so minizip writes the given bytes as they are. copyEntry() passes through another
 * archive's compressed bytes from ZipReader::readRaw(). addFile() reads a descriptor, compresses
 * it with deflater_ and computes the CRC-32 itself. Each path finishes with the uncompressed size
 * and CRC handed to zipCloseFileInZipRaw64. errno is cleared before each minizip call so fail()
 * can report the stream's own I/O error. close() writes the directory; the destructor closes only
 * when close() was never called.
 */
#include "tools/archive_zip_write.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/archive_zip_io.h"

namespace tools {

namespace {

constexpr std::size_t readChunk = 1 << 20;
// Entries this large get the ZIP64 fields (compressed data may be a little larger
// than the input).
constexpr std::uint64_t zip64From = 0xFFFFFFFFull - (64ull << 20);
// High byte 3 marks a Unix host; low byte 20 is ZIP spec version 2.0.
constexpr std::uint16_t madeByUnix = (3 << 8) | 20;

std::uint32_t dosDateOf(std::time_t t) {
  std::tm local{};
  if (!localtime_r(&t, &local) || local.tm_year < 80) return (1 << 16) | (1 << 5);  // 1980-01-01 (the DOS epoch)
  // The date goes in the high 16 bits (years since 1980, month, day) and the time in the low 16
  // (hour, minute, seconds halved). For example, 13:45:31 stores 15 in the seconds field.
  return static_cast<std::uint32_t>(((local.tm_year - 80) << 25) | ((local.tm_mon + 1) << 21) |
                                    (local.tm_mday << 16) | (local.tm_hour << 11) | (local.tm_min << 5) |
                                    (local.tm_sec / 2));
}

}  // namespace

ZipWriter::ZipWriter(std::FILE* stream)
    : buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(readChunk)), stream_(stream) {
  zlib_filefunc64_def functions = stdioFunctions(stream);
  zip_ = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
}

ZipWriter::~ZipWriter() {
  if (zip_) zipClose(zip_, nullptr);
}

bool ZipWriter::fail(std::string text) {
  if (error_.empty()) {
    // An I/O error of the stream is the real cause; errno still holds it.
    const int err = errno;
    // The system message replaces text only when the stream's error flag is set and errno is
    // nonzero.
    error_ = std::ferror(stream_) && err != 0 ? std::strerror(err) : std::move(text);
  }
  return false;
}

bool ZipWriter::open(const std::string& name, const ZipEntry& entry, bool raw) {
  zip_fileinfo info{};
  info.dosDate = entry.dosDate;
  info.external_fa = entry.externalAttributes;
  // Decided from declared sizes before any data is written. The threshold is 4294967295 − 64 MiB =
  // 4227858431, so a 4.25e9-byte entry gets ZIP64 even though it fits, leaving room for growth.
  const int zip64 = entry.size >= zip64From || entry.compressedSize >= zip64From ? 1 : 0;
  errno = 0;
  if (zipOpenNewFileInZip4_64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, entry.method,
                              Z_DEFAULT_COMPRESSION, raw ? 1 : 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                              entry.versionMadeBy, 0, zip64) != ZIP_OK)
    return fail(name + ": cannot write the entry");
  return true;
}

bool ZipWriter::write(std::span<const std::uint8_t> bytes) {
  errno = 0;
  if (zipWriteInFileInZip(zip_, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK)
    return fail("cannot write");
  return true;
}

bool ZipWriter::copyEntry(ZipReader& reader) {
  const ZipEntry& entry = reader.entry();
  if (!open(entry.name, entry, true)) return false;
  if (!reader.readRaw([&](std::span<const std::uint8_t> bytes) { return write(bytes); })) {
    // When write() failed, error_ is already set; otherwise the reader's message is taken.
    if (error_.empty()) error_ = reader.error();
    return false;
  }
  errno = 0;
  // Raw mode never saw the uncompressed data, so the old directory's size and CRC are supplied.
  if (zipCloseFileInZipRaw64(zip_, entry.size, entry.crc) != ZIP_OK) return fail(entry.name + ": cannot write");
  return true;
}

bool ZipWriter::addFile(const std::string& name, int fd, std::uint64_t size, std::time_t mtime) {
  ZipEntry entry;
  entry.method = Z_DEFLATED;
  entry.size = size;
  entry.dosDate = dosDateOf(mtime);
  // Mode 0100644 (a regular file, rw-r--r--) goes in the Unix half of the attributes.
  entry.externalAttributes = 0100644u << 16;
  entry.versionMadeBy = madeByUnix;
  if (!open(name, entry, true)) return false;
  deflater_.reset();
  std::uint32_t crc = 0;
  std::uint64_t left = size;
  const ByteSink sink = [&](std::span<const std::uint8_t> bytes) { return write(bytes); };
  // Written as a do-while so an empty file still makes one pass: its read returns 0 with left at
  // 0, and feed() gets final=true to end the deflate stream.
  do {
    const ssize_t n = ::read(fd, buffer_.get(), static_cast<std::size_t>(std::min<std::uint64_t>(left, readChunk)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = name + ": " + std::strerror(errno);
      return false;
    }
    // The file gave fewer bytes than size.
    if (n == 0 && left > 0) {
      error_ = name + ": changed while it was being packed";
      return false;
    }
    const std::span<const std::uint8_t> piece(buffer_.get(), static_cast<std::size_t>(n));
    crc = crc32(crc, piece);
    left -= static_cast<std::uint64_t>(n);
    // Reading at most left bytes cuts a file that grew since size was taken down to size.
    if (!deflater_.feed(piece, left == 0, sink)) return fail(name + ": cannot compress");
  } while (left > 0);
  errno = 0;
  if (zipCloseFileInZipRaw64(zip_, size, crc) != ZIP_OK) return fail(name + ": cannot write");
  return true;
}

bool ZipWriter::fileCrc(const std::string& name, int fd, std::uint64_t size, std::uint32_t& crc) {
  crc = 0;
  std::uint64_t done = 0;
  while (done < size) {
    // pread leaves the descriptor's offset untouched, so this can run before addFile() on the same
    // fd.
    const ssize_t n = ::pread(fd, buffer_.get(), static_cast<std::size_t>(std::min<std::uint64_t>(size - done, readChunk)),
                              static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = name + ": " + (n < 0 ? std::strerror(errno) : "changed while it was being packed");
      return false;
    }
    crc = crc32(crc, {buffer_.get(), static_cast<std::size_t>(n)});
    done += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool ZipWriter::close(const std::string& comment) {
  errno = 0;
  // An empty comment is passed as null, so none is written.
  const int rc = zipClose(zip_, comment.empty() ? nullptr : comment.c_str());
  // Cleared even on failure, so the destructor never closes twice and ok() turns false.
  zip_ = nullptr;
  if (rc != ZIP_OK) return fail("cannot write the central directory");
  return true;
}

}  // namespace tools
