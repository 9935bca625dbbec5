/*
 * Shared libarchive helpers, in two groups. The first opens readers over a path or a descriptor
 * with a fixed list of formats and every filter, and builds error text that joins libarchive's
 * message with the system reason. The second holds the rules for unpacking flat. checkEntry
 * refuses unsafe names and any entry that is not a file or directory, and gives a file its base
 * name. replacingName and CommonFolder keep rewritten and new entries in the packet's folder.
 * printable escapes control bytes for messages.
 */
#include "tools/archive_entries.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>

namespace tools {

namespace {

// A reader of every archive format except mtree, whose entries read their data from
// files named on this disk.
ArchiveReader newReader(std::string& error) {
  // The unique_ptr frees the handle with archive_read_free on every return path.
  ArchiveReader reader(archive_read_new());
  if (!reader) {
    error = "out of memory";
    return nullptr;
  }
  archive* a = reader.get();
  archive_read_support_format_7zip(a);
  archive_read_support_format_ar(a);
  archive_read_support_format_cab(a);
  archive_read_support_format_cpio(a);
  archive_read_support_format_iso9660(a);
  archive_read_support_format_lha(a);
  archive_read_support_format_rar(a);
  archive_read_support_format_rar5(a);
  archive_read_support_format_tar(a);
  archive_read_support_format_warc(a);
  archive_read_support_format_xar(a);
  archive_read_support_format_zip(a);
  // Every filter is enabled, so compressed archives such as tar.gz are recognised by content.
  archive_read_support_filter_all(a);
  return reader;
}

ArchiveReader opened(ArchiveReader reader, int rc, std::string& error) {
  if (rc != ARCHIVE_OK) {
    // The reader is still owned here, so its error text is read before it is freed on return.
    error = archiveErrorText(reader.get(), "cannot open");
    return nullptr;
  }
  return reader;
}

}  // namespace

std::string archiveErrorText(archive* a, std::string_view fallback) {
  const char* msg = archive_error_string(a);
  std::string text = msg ? msg : std::string(fallback);
  // libarchive keeps the errno of a failed system call. Its own faults use -1 (misc),
  // EILSEQ (bad format data) and EINVAL (wrong use) on Linux: no system reason to name.
  const int code = archive_errno(a);
  // For example, a failure with ENOSPC and the message "Write error" becomes "Write error: No
  // space left on device". The reason is not added when the message already contains it.
  if (code > 0 && code != EILSEQ && code != EINVAL) {
    const std::string reason = std::strerror(code);
    if (text.find(reason) == std::string::npos) text += ": " + reason;
  }
  return text;
}

ArchiveReader openArchive(const std::string& path, std::string& error) {
  ArchiveReader reader = newReader(error);
  if (!reader) return nullptr;
  // 65536 is the block size, in bytes, of each read from the file.
  const int rc = archive_read_open_filename(reader.get(), path.c_str(), 65536);
  return opened(std::move(reader), rc, error);
}

ArchiveReader openArchive(int fd, std::string& error) {
  // The descriptor is rewound first because it may already have been read; a failed or misplaced
  // seek is reported with errno's text.
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  ArchiveReader reader = newReader(error);
  if (!reader) return nullptr;
  const int rc = archive_read_open_fd(reader.get(), fd, 65536);
  return opened(std::move(reader), rc, error);
}

std::string flatName(std::string_view path) {
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  auto sep = path.find_last_of("/\\");
  return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

namespace {

std::string_view folderOf(std::string_view name) {
  const auto sep = name.find_last_of("/\\");
  // The folder keeps its trailing separator: "pkt/A.DAT" gives "pkt/", and a name without a
  // separator gives an empty folder.
  return sep == std::string_view::npos ? std::string_view() : name.substr(0, sep + 1);
}

}  // namespace

std::string replacingName(std::string_view old, std::string_view fileName) {
  // For example, old "pkt/OLD.DAT" with fileName "NEW.DAT" gives "pkt/NEW.DAT".
  return std::string(folderOf(old)) + std::string(fileName);
}

void CommonFolder::see(std::string_view entryName) {
  const std::string_view folder = folderOf(entryName);
  // The first name seen sets the folder. Any later different folder sets mixed for good, and
  // folder() then returns empty.
  if (!seen_) {
    seen_ = true;
    folder_ = folder;
  } else if (folder != folder_) {
    mixed_ = true;
  }
}

std::string printable(std::string_view name) {
  std::string out;
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    // Only bytes below 0x20 and 0x7F are escaped, so "\n" becomes "\x0A"; bytes of 0x80 and above
    // pass through unchanged.
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

bool hasParentPart(std::string_view path) {
  while (!path.empty()) {
    auto sep = path.find_first_of("/\\");
    // Only a part that is exactly ".." counts, with either separator splitting parts: "a/../b" is
    // refused, while "a/..b" is not.
    if (path.substr(0, sep) == "..") return true;
    if (sep == std::string_view::npos) break;
    path.remove_prefix(sep + 1);
  }
  return false;
}

}  // namespace

EntryCheck checkEntry(std::string_view path, EntryType type) {
  EntryCheck check;
  if (path.empty()) {
    check.reason = "entry without a name";
    return check;
  }
  // A drive-letter prefix such as "C:" counts as absolute as well as a leading separator.
  if (path.front() == '/' || path.front() == '\\' ||
      (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':')) {
    check.reason = "absolute name";
    return check;
  }
  if (hasParentPart(path)) {
    check.reason = "name leads out of the directory";
    return check;
  }
  // The name checks come before the type, so a link with an unsafe name is refused for its name.
  switch (type) {
    case EntryType::Link:
      check.reason = "link";
      return check;
    case EntryType::Directory:
      check.kind = EntryKind::Directory;
      return check;
    case EntryType::Special:
      check.reason = "not a regular file";
      return check;
    case EntryType::File:
      break;
  }
  std::string name = flatName(path);
  // A name such as "sub/." flattens to "." and is refused.
  if (name.empty() || name == ".") {
    check.reason = "entry without a file name";
    return check;
  }
  check.kind = EntryKind::File;
  check.name = std::move(name);
  return check;
}

EntryCheck checkEntry(archive_entry* entry) {
  const char* raw = archive_entry_pathname(entry);
  EntryType type = EntryType::Special;
  // A hardlink or symlink target makes the entry a Link whatever its file type; file types other
  // than directory and regular file become Special.
  if (archive_entry_hardlink(entry) || archive_entry_symlink(entry))
    type = EntryType::Link;
  else if (archive_entry_filetype(entry) == AE_IFDIR)
    type = EntryType::Directory;
  else if (archive_entry_filetype(entry) == AE_IFREG)
    type = EntryType::File;
  // A missing pathname is checked as an empty name and refused as "entry without a name".
  return checkEntry(raw ? std::string_view(raw) : std::string_view(), type);
}

}  // namespace tools
