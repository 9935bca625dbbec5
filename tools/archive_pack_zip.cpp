/*
 * Builds the new ZIP through a ZipWriter on out. Each old entry is copied as it is, dropped, or
 * replaced in its own position by the new file whose flattened name matches it; new files with no
 * match are then appended, and close writes the old comment. putFile chooses between copying the
 * old entry's bytes (same size and CRC-32) and deflating the file anew. The written flag on each
 * NewFile stops a file from going in twice.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/archive_pack_parts.h"
#include "tools/archive_zip_read.h"
#include "tools/archive_zip_write.h"

namespace tools {

namespace {

// Puts file into the archive: as the old entry's bytes when old is given and the
// file's size and CRC-32 match it, deflated otherwise.
PackOutcome putFile(ZipWriter& writer, NewFile& file, ZipReader* old) {
  // Set before any check; every failure ends packZip, so the flag only guards against a second
  // write.
  file.written = true;
  const std::string shown = printable(file.path);
  Fd in{::open(file.path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) return {statusBadFile, 0, shown + ": " + std::strerror(errno)};
  struct stat st {};
  if (::fstat(in.fd, &st) != 0) return {statusBadFile, 0, shown + ": " + std::strerror(errno)};
  if (!S_ISREG(st.st_mode)) return {statusBadFile, 0, shown + ": not a file"};
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // Sizes are compared first, so the CRC pass runs only when a match is possible. A 1000-byte file
  // against a 1000-byte old entry is checksummed; a 1200-byte one is deflated at once.
  if (old && old->entry().size == size) {
    std::uint32_t crc = 0;
    if (!writer.fileCrc(shown, in.fd, size, crc)) return {statusBadFile, 0, writer.error()};
    if (crc == old->entry().crc) {
      if (!writer.copyEntry(*old)) return {statusWriteFailed, 0, writer.error()};
      return {0, 1, {}};
    }
  }
  if (!writer.addFile(file.name, in.fd, size, st.st_mtime)) return {statusWriteFailed, 0, writer.error()};
  return {0, 1, {}};
}

}  // namespace

PackOutcome packZip(ZipReader* old, std::FILE* out, NewFiles& files) {
  PackOutcome outcome;
  ZipWriter writer(out);
  if (!writer.ok()) return {statusWriteFailed, 0, "cannot start the archive"};
  // Adds each part's entries and keeps a failing part's status and text; false tells the caller to
  // stop.
  const auto add = [&](const PackOutcome& part) {
    outcome.entries += part.entries;
    if (part.status != 0) {
      outcome.status = part.status;
      outcome.error = part.error;
    }
    return part.status == 0;
  };
  CommonFolder common;
  if (old) {
    while (old->next()) {
      const ZipEntry& entry = old->entry();
      if (entry.name.empty() || entry.type == EntryType::Link || entry.type == EntryType::Special) {
        std::fprintf(stderr, "pkzip: dropped special entry %s\n", printable(entry.name).c_str());
        continue;
      }
      if (entry.type == EntryType::File) {
        common.see(entry.name);
        if (NewFile* file = files.find(flatName(entry.name))) {
          file->name = replacingName(entry.name, file->name);
          // Later old files matching a new file already written are dropped.
          if (!file->written && !add(putFile(writer, *file, old))) return outcome;
          continue;
        }
      }
      if (!writer.copyEntry(*old))
        return {old->error().empty() ? statusWriteFailed : statusOldArchive, outcome.entries, writer.error()};
      ++outcome.entries;
    }
    if (!old->error().empty()) return {statusOldArchive, outcome.entries, old->error()};
  }
  for (NewFile& file : files.all()) {
    if (file.written) continue;
    file.name = common.folder() + file.name;
    if (!add(putFile(writer, file, nullptr))) return outcome;
  }
  if (!writer.close(old ? old->comment() : std::string())) return {statusWriteFailed, outcome.entries, writer.error()};
  return outcome;
}

}  // namespace tools
