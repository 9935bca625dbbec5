/*
 * Walks a ZIP archive's central directory with minizip, on the caller's stdio stream, and hands an
 * entry's bytes to a sink. next() fills entry_ with the current entry's metadata and a type
 * derived from its attributes. readRaw() streams that entry's stored bytes through the one
 * buffer_, and readContents() wraps readRaw() with a size counter and a CRC-32 check, inflating
 * deflated entries through inflater_. fail() keeps only the first message, so error() names the
 * earliest cause. plain() makes a full pass and then rewinds, so iteration must restart with
 * next() after it.
 */
#include "tools/archive_zip_read.h"

#include <sys/stat.h>


#include "tools/archive_zip_io.h"

namespace tools {

namespace {

constexpr std::size_t rawChunk = 256 * 1024;
constexpr int hostUnix = 3;

// Unix writers put st_mode in the top 16 bits of the external attributes. For example, 0x81A40000
// gives mode 0100644, a regular file, which falls through to the name and DOS checks and ends as
// File.
EntryType typeOf(const std::string& name, std::uint16_t madeBy, std::uint32_t external) {
  const std::uint32_t mode = external >> 16;
  // A mode of bare permissions (no file-type bits, as some writers store) says nothing of
  // the type: the name and the DOS attributes decide, as for other hosts.
  if ((madeBy >> 8) == hostUnix && (mode & S_IFMT) != 0) {
    if (S_ISLNK(mode)) return EntryType::Link;
    if (S_ISDIR(mode)) return EntryType::Directory;
    // Devices, FIFOs and sockets all land here.
    if (!S_ISREG(mode)) return EntryType::Special;
  }
  if (!name.empty() && (name.back() == '/' || name.back() == '\\')) return EntryType::Directory;
  if (external & 0x10) return EntryType::Directory;  // the DOS directory attribute
  return EntryType::File;
}

}  // namespace

ZipReader::ZipReader(std::FILE* stream) : buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(rawChunk)) {
  zlib_filefunc64_def functions = stdioFunctions(stream);
  // zip_ stays null when minizip cannot open the stream as an archive; ok() then reports false and
  // next() fails.
  zip_ = unzOpen2_64("", &functions);
}

ZipReader::~ZipReader() {
  if (zip_) unzClose(zip_);
}

// Keeps the first message, so a later generic failure never hides the specific cause. It always
// returns false, so callers can return its result.
bool ZipReader::fail(std::string text) {
  if (error_.empty()) error_ = std::move(text);
  return false;
}

bool ZipReader::next() {
  if (!zip_) return fail("not a ZIP archive");
  // The first call goes to the first entry and later calls step forward. plain() clears started_
  // to rewind.
  const int rc = started_ ? unzGoToNextFile(zip_) : unzGoToFirstFile(zip_);
  started_ = true;
  // The end of the list returns false without setting error_, which is how a caller tells the end
  // apart from damage.
  if (rc == UNZ_END_OF_LIST_OF_FILE) return false;
  if (rc != UNZ_OK) return fail("damaged central directory");
  unz_file_info64 info{};
  char name[65536];
  if (unzGetCurrentFileInfo64(zip_, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
    return fail("damaged central directory");
  entry_ = ZipEntry{};
  // A ZIP name length can reach 65535. The clamp keeps the copy inside the buffer.
  entry_.name.assign(name, std::min<std::size_t>(info.size_filename, sizeof name - 1));
  entry_.method = static_cast<int>(info.compression_method);
  // Bit 0 of the general-purpose flag marks encryption.
  entry_.encrypted = (info.flag & 1) != 0;
  entry_.crc = static_cast<std::uint32_t>(info.crc);
  entry_.compressedSize = info.compressed_size;
  entry_.size = info.uncompressed_size;
  entry_.dosDate = static_cast<std::uint32_t>(info.dosDate);
  entry_.externalAttributes = static_cast<std::uint32_t>(info.external_fa);
  entry_.versionMadeBy = static_cast<std::uint16_t>(info.version);
  entry_.type = typeOf(entry_.name, entry_.versionMadeBy, entry_.externalAttributes);
  return true;
}

std::string ZipReader::comment() {
  unz_global_info64 info{};
  // Having no comment and a failed query both give an empty string.
  if (unzGetGlobalInfo64(zip_, &info) != UNZ_OK || info.size_comment == 0) return {};
  std::string text(info.size_comment, '\0');
  const int n = unzGetGlobalComment(zip_, text.data(), static_cast<uLong>(text.size()));
  if (n < 0) return {};
  // n is the count actually copied, so the string is trimmed to it.
  text.resize(static_cast<std::size_t>(n));
  return text;
}

bool ZipReader::plain() {
  bool plain = true;
  while (plain && next()) plain = !entry_.encrypted && (entry_.method == 0 || entry_.method == Z_DEFLATED);
  plain = plain && error_.empty();
  started_ = false;
  return plain;
}

bool ZipReader::readRaw(const ByteSink& sink) {
  int method = 0, level = 0;
  // The last argument asks minizip for the stored bytes, without decompressing them.
  if (unzOpenCurrentFile2(zip_, &method, &level, 1) != UNZ_OK) return fail(entry_.name + ": damaged entry");
  std::uint64_t total = 0;
  bool ok = true;
  int n;
  while ((n = unzReadCurrentFile(zip_, buffer_.get(), rawChunk)) > 0) {
    total += static_cast<std::uint64_t>(n);
    // A refusing sink ends the read with no message of its own, so the caller's message stands.
    if (!sink({buffer_.get(), static_cast<std::size_t>(n)})) {
      ok = false;
      break;
    }
  }
  if (ok && n < 0) ok = fail(entry_.name + ": damaged entry");
  // For example, a declared compressedSize of 1000 with only 600 bytes present ends here.
  if (ok && total != entry_.compressedSize) ok = fail(entry_.name + ": entry cut short");
  // Closed on every path after a successful open.
  unzCloseCurrentFile(zip_);
  return ok;
}

bool ZipReader::readContents(const ByteSink& sink) {
  std::uint64_t total = 0;
  std::uint32_t crc = 0;
  bool tooLong = false;
  // Counts and checks what reaches the caller; more than the declared size is damage.
  const ByteSink counted = [&](std::span<const std::uint8_t> bytes) {
    total += bytes.size();
    // For example, with a declared size of 100, chunks of 64 and 64 reach 128 on the second chunk,
    // which is refused.
    if (total > entry_.size) {
      tooLong = true;
      return false;
    }
    return sink(bytes);
  };
  bool ok;
  if (entry_.method == 0) {
    ok = readRaw([&](std::span<const std::uint8_t> bytes) {
      // A stored entry's bytes are its contents, so the CRC runs over them directly.
      crc = crc32(crc, bytes);
      return counted(bytes);
    });
  } else {
    inflater_.reset();
    ok = readRaw([&](std::span<const std::uint8_t> bytes) {
      // Trailing bytes are skipped and neither counted nor passed on.
      if (inflater_.finished()) return true;  // bytes after the end of the stream
      if (!inflater_.feed(bytes, counted)) {
        // An empty inflater error means a sink refused, so no message is added here.
        if (!inflater_.error().empty()) fail(entry_.name + ": " + inflater_.error());
        return false;
      }
      return true;
    });
    if (ok && !inflater_.finished()) ok = fail(entry_.name + ": compressed data cut short");
    crc = inflater_.crc();
  }
  // Checked before ok, since counted refuses without a message of its own.
  if (tooLong) return fail(entry_.name + ": more data than the archive declares");
  if (!ok) return false;
  if (total != entry_.size) return fail(entry_.name + ": less data than the archive declares");
  if (crc != entry_.crc) return fail(entry_.name + ": CRC error");
  return true;
}

}  // namespace tools
