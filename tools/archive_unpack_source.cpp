/*
 * Implements EntrySource in two ways: ZipSource passes each call on to a ZipReader over a stdio
 * stream, and LibarchiveSource walks libarchive headers. openEntries rewinds the descriptor and
 * takes the ZIP path when the first bytes carry a ZIP signature and the reader reports ok and
 * plain; otherwise libarchive gets the descriptor. Callers step with next(), then ask check,
 * declaredSize, rawName or contents about the current entry.
 */
#include "tools/archive_unpack_source.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "tools/archive_zip_io.h"
#include "tools/archive_zip_read.h"

namespace tools {

namespace {

class ZipSource final : public EntrySource {
 public:
  ZipSource(StdioFile stream, std::unique_ptr<ZipReader> reader)
      : stream_(std::move(stream)), reader_(std::move(reader)) {}
  bool next() override { return reader_->next(); }
  EntryCheck check() override { return checkEntry(reader_->entry().name, reader_->entry().type); }
  std::uint64_t declaredSize() override { return reader_->entry().size; }
  bool contents(const ByteSink& sink) override { return reader_->readContents(sink); }
  std::string rawName() override { return reader_->entry().name; }
  std::string error() override { return reader_->error(); }

 private:
  // Declared before reader_, so it is destroyed after the reader that reads through it.
  StdioFile stream_;
  std::unique_ptr<ZipReader> reader_;
};

class LibarchiveSource final : public EntrySource {
 public:
  explicit LibarchiveSource(ArchiveReader reader) : reader_(std::move(reader)) {}
  bool next() override {
    // pending_ means a header was read but its data was not. That data is skipped before the next
    // header, and a failed skip ends the walk.
    if (pending_ && archive_read_data_skip(reader_.get()) != ARCHIVE_OK) return false;
    const int rc = archive_read_next_header(reader_.get(), &entry_);
    pending_ = rc == ARCHIVE_OK || rc == ARCHIVE_WARN;
    // end_ lets error() tell a clean end from damage.
    end_ = rc == ARCHIVE_EOF;
    return pending_;
  }
  EntryCheck check() override { return checkEntry(entry_); }
  std::uint64_t declaredSize() override {
    // An unset or negative size counts as 0.
    return archive_entry_size_is_set(entry_) && archive_entry_size(entry_) > 0
               ? static_cast<std::uint64_t>(archive_entry_size(entry_))
               : 0;
  }
  bool contents(const ByteSink& sink) override {
    // Cleared first, so next() does not try to skip data this call has consumed.
    pending_ = false;
    std::array<std::uint8_t, 65536> buffer{};
    la_ssize_t n;
    while ((n = archive_read_data(reader_.get(), buffer.data(), buffer.size())) > 0)
      if (!sink({buffer.data(), static_cast<std::size_t>(n)})) return false;
    return n == 0;
  }
  std::string rawName() override {
    const char* raw = archive_entry_pathname(entry_);
    return raw ? raw : "?";
  }
  std::string error() override {
    if (end_) return {};
    return archiveErrorText(reader_.get(), "read error");
  }

 private:
  ArchiveReader reader_;
  archive_entry* entry_ = nullptr;
  bool pending_ = false, end_ = false;
};

}  // namespace

std::unique_ptr<EntrySource> openEntries(int fd, std::string& error) {
  // unpackArchive opens the same descriptor twice, once to check and once to extract, so each pass
  // must start from offset 0.
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  if (StdioFile stream = streamOn(fd, "rb"); stream && looksLikeZip(stream.get())) {
    auto reader = std::make_unique<ZipReader>(stream.get());
    if (reader->ok() && reader->plain()) return std::make_unique<ZipSource>(std::move(stream), std::move(reader));
  }
  ArchiveReader reader = openArchive(fd, error);
  if (!reader) return nullptr;
  return std::make_unique<LibarchiveSource>(std::move(reader));
}

}  // namespace tools
