// Re-packing a packet in a format other than plain ZIP, through libarchive: every entry
// is read and written again, in the packet's own format and compression where
// libarchive can write them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "tools/archive_entries.h"
#include "tools/archive_pack_parts.h"

namespace tools {

namespace {

// Status 0 means success with empty text, so callers test f.status in an if-initializer and pass
// the failure up unchanged.
struct Failure {
  int status = 0;
  std::string text;
};

using Entry = std::unique_ptr<archive_entry, void (*)(archive_entry*)>;

std::string writerError(archive* a) { return archiveErrorText(a, "write error"); }

// Writes one entry header: size < 0 means not known before the data is written.
Failure writeHeader(archive* w, const std::string& name, bool directory, la_int64_t size, time_t mtime) {
  // The header is built from scratch, so only the old entry's name, type, size and modification
  // time carry over; permissions are reset to 0755 for folders and 0644 for files.
  Entry entry(archive_entry_new(), archive_entry_free);
  archive_entry_set_pathname(entry.get(), name.c_str());
  archive_entry_set_filetype(entry.get(), directory ? AE_IFDIR : AE_IFREG);
  archive_entry_set_perm(entry.get(), directory ? 0755 : 0644);
  if (directory)
    archive_entry_set_size(entry.get(), 0);
  else if (size >= 0)
    archive_entry_set_size(entry.get(), size);
  archive_entry_set_mtime(entry.get(), mtime, 0);
  // Anything but ARCHIVE_OK, a warning included, counts as a failed write.
  if (archive_write_header(w, entry.get()) != ARCHIVE_OK)
    return {statusWriteFailed, printable(name) + ": " + writerError(w)};
  return {};
}

Failure writeChunk(archive* w, const std::string& name, const char* data, std::size_t size) {
  la_ssize_t n = archive_write_data(w, data, size);
  // A short write counts as an error, since the rest of the chunk would be lost.
  if (n < 0 || static_cast<std::size_t>(n) != size) return {statusWriteFailed, printable(name) + ": " + writerError(w)};
  return {};
}

Failure finishEntry(archive* w, const std::string& name) {
  if (archive_write_finish_entry(w) != ARCHIVE_OK) return {statusWriteFailed, printable(name) + ": " + writerError(w)};
  return {};
}

// Streams a new file into the archive chunk by chunk, so memory stays flat whatever
// its size.
Failure writeNewFile(archive* w, NewFile& file) {
  // Marked before anything can fail; every failure ends the whole pack, so the flag only has to
  // stop a second write of a file.
  file.written = true;
  const std::string shown = printable(file.path);
  int fd = open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {statusBadFile, shown + ": " + std::strerror(errno)};
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat st {};
  // Type and size come from the opened descriptor, so they describe the very file that is read.
  if (fstat(fd, &st) != 0) return {statusBadFile, shown + ": " + std::strerror(errno)};
  if (!S_ISREG(st.st_mode)) return {statusBadFile, shown + ": not a file"};
  if (Failure f = writeHeader(w, file.name, false, st.st_size, st.st_mtime); f.status) return f;
  std::array<char, 65536> buffer{};
  // Exactly st_size bytes are read, the size already in the header: a 150000-byte file goes in
  // chunks of 65536, 65536 and 18928. A file that shrank meanwhile hits end of file early and
  // fails; bytes added meanwhile are left out.
  la_int64_t left = st.st_size;
  while (left > 0) {
    ssize_t n = read(fd, buffer.data(), static_cast<std::size_t>(std::min<la_int64_t>(left, buffer.size())));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {statusBadFile, shown + ": " + std::strerror(errno)};
    if (n == 0) return {statusBadFile, shown + ": changed while it was being packed"};
    if (Failure f = writeChunk(w, file.name, buffer.data(), static_cast<std::size_t>(n)); f.status) return f;
    left -= n;
  }
  return finishEntry(w, file.name);
}

// Streams the current entry of the old packet into the new one.
Failure copyOldEntry(archive* r, archive* w, const std::string& packet, archive_entry* entry,
                     const std::string& name, bool directory) {
  // -1 when the old entry carries no size, which writeHeader then leaves unset.
  const la_int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
  if (Failure f = writeHeader(w, name, directory, size, archive_entry_mtime(entry)); f.status) return f;
  if (!directory) {
    std::array<char, 65536> buffer{};
    la_ssize_t n;
    // Runs until archive_read_data returns 0 at the end of the entry or a negative value on
    // damage.
    while ((n = archive_read_data(r, buffer.data(), buffer.size())) > 0)
      if (Failure f = writeChunk(w, name, buffer.data(), static_cast<std::size_t>(n)); f.status) return f;
    if (n < 0) {
      // A read failure is blamed on the old packet, not on the new one.
      return {statusOldArchive, printable(packet) + ": " + archiveErrorText(r, "read error")};
    }
  }
  return finishEntry(w, name);
}

// Sets w up to write the format and compression r has read; false when libarchive
// cannot write them.
bool sameFormat(archive* r, archive* w) {
  // 0 means no format was recognised, so there is nothing to reproduce.
  const int format = archive_format(r);
  if (format == 0 || archive_write_set_format(w, format) != ARCHIVE_OK) return false;
  // Filters are copied from the highest index down. NONE adds nothing and is skipped, and any
  // filter the writer lacks sends the whole packet to the ZIP fallback.
  for (int i = archive_filter_count(r) - 1; i >= 0; --i) {
    const int filter = archive_filter_code(r, i);
    if (filter != ARCHIVE_FILTER_NONE && archive_write_add_filter(w, filter) != ARCHIVE_OK) return false;
  }
  return true;
}

// The writer for the new packet: the old one's format, else ZIP (said in warning).
ArchiveWriter openWriter(archive* r, int fd, const std::string& packet, std::string& error, std::string& warning) {
  ArchiveWriter writer(archive_write_new());
  if (!writer) {
    error = "out of memory";
    return nullptr;
  }
  // The first writer may already hold a format and some filters, so a fresh one is made rather
  // than reconfigured.
  if (!sameFormat(r, writer.get())) {
    const char* name = archive_format_name(r);
    warning = printable(packet) + ": cannot write its format (" + printable(name ? name : "unknown") +
              "); written as a ZIP archive";
    writer.reset(archive_write_new());
    if (!writer || archive_write_set_format_zip(writer.get()) != ARCHIVE_OK) {
      error = writer ? writerError(writer.get()) : "out of memory";
      return nullptr;
    }
  }
  // Opened on fd only once format and filters are settled.
  if (archive_write_open_fd(writer.get(), fd) != ARCHIVE_OK) {
    error = writerError(writer.get());
    return nullptr;
  }
  return writer;
}

}  // namespace

PackOutcome packOther(const std::string& packet, int oldFd, int fd, NewFiles& files, std::string& warning) {
  PackOutcome outcome;
  ArchiveReader reader = openArchive(oldFd, outcome.error);
  if (!reader) return {statusOldArchive, 0, printable(packet) + ": " + outcome.error};
  archive* r = reader.get();
  archive_entry* entry = nullptr;
  // The first header is read before the writer exists because libarchive knows the packet's format
  // only after a header has been read. An empty packet (ARCHIVE_EOF) still gets a writer.
  int rc = archive_read_next_header(r, &entry);
  if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN && rc != ARCHIVE_EOF) {
    return {statusOldArchive, 0, printable(packet) + ": " + archiveErrorText(r, "read error")};
  }
  ArchiveWriter writer = openWriter(r, fd, packet, outcome.error, warning);
  if (!writer) return {statusWriteFailed, 0, outcome.error};
  archive* w = writer.get();
  // Keeps the entries counted so far alongside the failing status and text.
  const auto fail = [&](Failure f) {
    outcome.status = f.status;
    outcome.error = std::move(f.text);
    return outcome;
  };
  // Every old regular file name goes through common.see; new files that replace nothing later get
  // common.folder() in front of their names.
  CommonFolder common;
  for (; rc == ARCHIVE_OK || rc == ARCHIVE_WARN; rc = archive_read_next_header(r, &entry)) {
    const char* raw = archive_entry_pathname(entry);
    std::string name = raw ? raw : "";
    auto type = archive_entry_filetype(entry);
    // Entries with no name, links, and anything but regular files and folders are dropped with a
    // note on stderr and are not counted.
    if (name.empty() || archive_entry_symlink(entry) || archive_entry_hardlink(entry) ||
        (type != AE_IFREG && type != AE_IFDIR)) {
      std::fprintf(stderr, "pkzip: dropped special entry %s\n", printable(name).c_str());
      continue;
    }
    if (type == AE_IFREG) {
      common.see(name);
      // A new file takes the place of the first old file whose flattened name matches it (case
      // ignored). Later old files matching the same new file are dropped, since written is set.
      // The old data is never read; the next header read moves past it.
      if (NewFile* f = files.find(flatName(name))) {
        f->name = replacingName(name, f->name);
        if (!f->written) {
          if (Failure e = writeNewFile(w, *f); e.status) return fail(std::move(e));
          ++outcome.entries;
        }
        continue;
      }
    }
    // Folders, and old files that no new file replaces, are copied across.
    if (Failure e = copyOldEntry(r, w, packet, entry, name, type == AE_IFDIR); e.status) return fail(std::move(e));
    ++outcome.entries;
  }
  // Only ARCHIVE_EOF ends the loop cleanly; any other code means damage in the old packet.
  if (rc != ARCHIVE_EOF) {
    return fail({statusOldArchive, printable(packet) + ": " + archiveErrorText(r, "read error")});
  }
  // New files that replaced nothing are appended after every old entry, in the order files.all()
  // holds them.
  for (NewFile& f : files.all()) {
    if (f.written) continue;
    f.name = common.folder() + f.name;
    if (Failure e = writeNewFile(w, f); e.status) return fail(std::move(e));
    ++outcome.entries;
  }
  // Closing flushes what the writer still holds, so a failure here leaves the new packet
  // incomplete.
  if (archive_write_close(w) != ARCHIVE_OK) return fail({statusWriteFailed, writerError(w)});
  return outcome;
}

}  // namespace tools
