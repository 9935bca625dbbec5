// Reading a ZIP archive entry by entry from its central directory (minizip), with the
// raw compressed bytes of an entry or its contents inflated and checked.
#pragma once
#include <minizip/unzip.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "tools/archive_deflate.h"
#include "tools/archive_entries.h"

namespace tools {

struct ZipEntry {
  std::string name;
  EntryType type = EntryType::File;
  int method = 0;  // 0 stored, 8 deflated
  bool encrypted = false;
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0, size = 0;
  std::uint32_t dosDate = 0;
  std::uint32_t externalAttributes = 0;
  std::uint16_t versionMadeBy = 0;
};

class ZipReader {
 public:
  // Reads the archive in stream (which must outlive the reader); ok() false when it is
  // not a ZIP archive minizip can read.
  explicit ZipReader(std::FILE* stream);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  bool ok() const { return zip_ != nullptr; }
  // Steps to the first entry, then to each next one; false at the end or on damage
  // (error() then says what).
  bool next();
  const ZipEntry& entry() const { return entry_; }
  // True when every entry is stored or deflated and none is encrypted: the archive
  // this code reads and copies itself. Rewinds to before the first entry.
  bool plain();
  // Passes the current entry's bytes as stored in the archive to sink.
  bool readRaw(const ByteSink& sink);
  // Passes the current entry's contents to sink, checking size and CRC-32.
  bool readContents(const ByteSink& sink);
  // The archive's comment (a BBS often puts its advertisement there); empty if none.
  std::string comment();
  const std::string& error() const { return error_; }

 private:
  bool fail(std::string text);
  // Reused for every entry: small entries cost no allocation.
  std::unique_ptr<std::uint8_t[]> buffer_;
  Inflater inflater_;
  unzFile zip_ = nullptr;
  bool started_ = false;
  ZipEntry entry_;
  std::string error_;
};

}  // namespace tools
