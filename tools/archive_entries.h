// What both archiver stand-ins share: libarchive handles, the readable formats, and the
// rule that decides which entries may be unpacked flat into a directory.
#pragma once
#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <string>
#include <string_view>

namespace tools {

struct ReadCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteCloser {
  void operator()(archive* a) const { archive_write_free(a); }
};
using ArchiveReader = std::unique_ptr<archive, ReadCloser>;
using ArchiveWriter = std::unique_ptr<archive, WriteCloser>;

// libarchive's message for the last failure of `a`, with the system's reason added when
// the failure came from the operating system and the message does not say it already
// ("Write error: No space left on device"); `fallback` when there is no message.
std::string archiveErrorText(archive* a, std::string_view fallback);

// Opens an archive file for reading in any archive format libarchive reads (manifest
// formats that name files on disk excluded), with any compression. On failure returns
// nullptr and sets error.
ArchiveReader openArchive(const std::string& path, std::string& error);
// The same on an open descriptor, read from its start.
ArchiveReader openArchive(int fd, std::string& error);

enum class EntryKind { File, Directory, Refused };
struct EntryCheck {
  EntryKind kind = EntryKind::Refused;
  std::string name;    // the file name it unpacks to (File only)
  std::string reason;  // why it is refused (Refused only)
};
enum class EntryType { File, Directory, Link, Special };
// Regular files unpack under their base name; directories are skipped; absolute
// names, ".." parts, links, devices and other special files are refused.
EntryCheck checkEntry(std::string_view path, EntryType type);
EntryCheck checkEntry(archive_entry* entry);

// The last part of an entry path, with '/' or '\' as separators.
std::string flatName(std::string_view path);
// The entry name a file that replaces the entry `old` goes in under: the file's base
// name in old's folder, so a packet whose files lie in a folder keeps them together.
std::string replacingName(std::string_view old, std::string_view fileName);

// The folder every file entry of an archive lies in ("pkt/"), seen entry by entry; empty
// when they lie at the top or in different folders. New files go there.
class CommonFolder {
 public:
  void see(std::string_view entryName);
  std::string folder() const { return mixed_ ? std::string() : folder_; }

 private:
  bool seen_ = false, mixed_ = false;
  std::string folder_;
};
// A name made safe to print on a terminal: control characters and DEL written as
// \xNN escapes.
std::string printable(std::string_view name);

}  // namespace tools
