// Writing a ZIP archive (minizip): entries copied with their compressed bytes as they
// are, and files deflated on the way in.
#pragma once
#include <minizip/zip.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "tools/archive_zip_read.h"

namespace tools {

class ZipWriter {
 public:
  // Writes a new archive into stream (which must outlive the writer).
  explicit ZipWriter(std::FILE* stream);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  bool ok() const { return zip_ != nullptr; }
  // Copies the reader's current entry under the same name and attributes, its bytes as
  // they are in the old archive.
  bool copyEntry(ZipReader& reader);
  // Adds the open file fd of size bytes as name, deflated; its CRC-32 is computed here.
  bool addFile(const std::string& name, int fd, std::uint64_t size, std::time_t mtime);
  // The CRC-32 of the first size bytes of fd; false with error() set when they cannot
  // be read.
  bool fileCrc(const std::string& name, int fd, std::uint64_t size, std::uint32_t& crc);
  // Writes the central directory and the archive's comment. The stream still needs its
  // flush.
  bool close(const std::string& comment = {});
  const std::string& error() const { return error_; }

 private:
  bool open(const std::string& name, const ZipEntry& entry, bool raw);
  bool write(std::span<const std::uint8_t> bytes);
  bool fail(std::string text);
  // Reused for every file.
  std::unique_ptr<std::uint8_t[]> buffer_;
  Deflater deflater_;
  zipFile zip_ = nullptr;
  std::FILE* stream_;
  std::string error_;
};

}  // namespace tools
