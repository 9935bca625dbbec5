#include "tools/archive_pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <cstring>

#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "tools/archive_entries.h"

namespace tools {

namespace {

constexpr int statusBadFile = 2;
constexpr int statusOldArchive = 3;
constexpr int statusWriteFailed = 4;

struct NewFile {
  std::string path;
  std::string name;
  bool written = false;
};

std::string writerError(archive* a) {
  const char* msg = archive_error_string(a);
  return msg ? msg : "write error";
}

struct Failure {
  int status = 0;
  std::string text;
};

using Entry = std::unique_ptr<archive_entry, void (*)(archive_entry*)>;

// Writes one entry header: size < 0 means not known before the data is written.
Failure writeHeader(archive* w, const std::string& name, bool directory, la_int64_t size, time_t mtime) {
  Entry entry(archive_entry_new(), archive_entry_free);
  archive_entry_set_pathname(entry.get(), name.c_str());
  archive_entry_set_filetype(entry.get(), directory ? AE_IFDIR : AE_IFREG);
  archive_entry_set_perm(entry.get(), directory ? 0755 : 0644);
  if (directory)
    archive_entry_set_size(entry.get(), 0);
  else if (size >= 0)
    archive_entry_set_size(entry.get(), size);
  archive_entry_set_mtime(entry.get(), mtime, 0);
  if (archive_write_header(w, entry.get()) != ARCHIVE_OK)
    return {statusWriteFailed, printable(name) + ": " + writerError(w)};
  return {};
}

Failure writeChunk(archive* w, const std::string& name, const char* data, std::size_t size) {
  la_ssize_t n = archive_write_data(w, data, size);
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
  file.written = true;
  const std::string shown = printable(file.path);
  int fd = open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {statusBadFile, shown + ": " + std::strerror(errno)};
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0) return {statusBadFile, shown + ": " + std::strerror(errno)};
  if (!S_ISREG(st.st_mode)) return {statusBadFile, shown + ": not a file"};
  if (Failure f = writeHeader(w, file.name, false, st.st_size, st.st_mtime); f.status) return f;
  std::array<char, 65536> buffer{};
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
  const la_int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
  if (Failure f = writeHeader(w, name, directory, size, archive_entry_mtime(entry)); f.status) return f;
  if (!directory) {
    std::array<char, 65536> buffer{};
    la_ssize_t n;
    while ((n = archive_read_data(r, buffer.data(), buffer.size())) > 0)
      if (Failure f = writeChunk(w, name, buffer.data(), static_cast<std::size_t>(n)); f.status) return f;
    if (n < 0) {
      const char* msg = archive_error_string(r);
      return {statusOldArchive, printable(packet) + ": " + (msg ? msg : "read error")};
    }
  }
  return finishEntry(w, name);
}

NewFile* replacement(std::vector<NewFile>& files, std::string_view name) {
  for (NewFile& f : files)
    if (platform::sameNoCase(f.name, name)) return &f;
  return nullptr;
}

// Copies the old packet's entries into the writer, putting the new files in the place
// of those they replace. Entries that are neither files nor directories are dropped
// with a warning. Returns the exit status and sets error.
int copyOldEntries(const std::string& packet, archive* w, std::vector<NewFile>& files, int& entries,
                   std::string& error) {
  ArchiveReader reader = openArchive(packet, error);
  if (!reader) return statusOldArchive;
  archive_entry* entry = nullptr;
  int rc;
  while ((rc = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
    const char* raw = archive_entry_pathname(entry);
    std::string name = raw ? raw : "";
    auto type = archive_entry_filetype(entry);
    if (name.empty() || archive_entry_symlink(entry) || archive_entry_hardlink(entry) ||
        (type != AE_IFREG && type != AE_IFDIR)) {
      std::fprintf(stderr, "pkzip: dropped special entry %s\n", printable(name).c_str());
      continue;
    }
    if (type == AE_IFREG) {
      if (NewFile* f = replacement(files, flatName(name))) {
        if (!f->written) {
          if (Failure e = writeNewFile(w, *f); e.status) {
            error = e.text;
            return e.status;
          }
          ++entries;
        }
        continue;
      }
    }
    if (Failure e = copyOldEntry(reader.get(), w, packet, entry, name, type == AE_IFDIR); e.status) {
      error = e.text;
      return e.status;
    }
    ++entries;
  }
  if (rc != ARCHIVE_EOF) {
    const char* msg = archive_error_string(reader.get());
    error = printable(packet) + ": " + (msg ? msg : "read error");
    return statusOldArchive;
  }
  return 0;
}

// The file a packet name stands for: a link is followed to its target, which is the
// file to replace (the link itself stays). Empty, with error set, for a broken link.
std::string packetTarget(const std::string& packet, std::string& error) {
  struct stat st {};
  if (lstat(packet.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return packet;
  std::unique_ptr<char, void (*)(void*)> real(realpath(packet.c_str(), nullptr), std::free);
  if (!real) {
    error = std::string("link to a file that cannot be reached: ") + std::strerror(errno);
    return {};
  }
  return real.get();
}

// A packet the user may not write is left alone, even where the directory would allow
// replacing it (and for the superuser, who may write anything: a file without any write
// permission is read-only by the owner's choice).
bool writable(const std::string& path, const struct stat& st) {
  return (st.st_mode & 0222) != 0 && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

PackResult packArchive(const std::string& packetName, const std::vector<std::string>& paths) {
  PackResult result;
  if (paths.empty()) {
    result.status = statusNothingToDo;
    result.error = "nothing to do";
    return result;
  }
  std::vector<NewFile> files;
  for (const std::string& path : paths) {
    NewFile f{path, flatName(path)};
    if (replacement(files, f.name)) {
      result.status = statusBadFile;
      result.error = "two files named " + printable(f.name);
      return result;
    }
    files.push_back(std::move(f));
  }

  const std::string packet = packetTarget(packetName, result.error);
  if (packet.empty()) {
    result.status = statusWriteFailed;
    return result;
  }
  struct stat old {};
  bool hadOld = stat(packet.c_str(), &old) == 0;
  if (hadOld && !S_ISREG(old.st_mode)) {
    result.status = statusOldArchive;
    result.error = "not a file";
    return result;
  }
  if (hadOld && !writable(packet, old)) {
    result.status = statusWriteFailed;
    result.error = std::strerror(EACCES);
    return result;
  }

  platform::AtomicFile temp(packet);
  if (temp.fd() < 0) {
    result.status = statusWriteFailed;
    result.error = temp.error();
    return result;
  }

  ArchiveWriter writer(archive_write_new());
  archive* w = writer.get();
  if (!w || archive_write_set_format_zip(w) != ARCHIVE_OK ||
      archive_write_open_fd(w, temp.fd()) != ARCHIVE_OK) {
    result.status = statusWriteFailed;
    result.error = w ? writerError(w) : "out of memory";
    return result;
  }
  if (hadOld) {
    result.status = copyOldEntries(packet, w, files, result.entries, result.error);
    if (result.status != 0) return result;
  }
  for (NewFile& f : files) {
    if (f.written) continue;
    if (Failure e = writeNewFile(w, f); e.status) {
      result.status = e.status;
      result.error = e.text;
      return result;
    }
    ++result.entries;
  }
  if (archive_write_close(w) != ARCHIVE_OK) {
    result.status = statusWriteFailed;
    result.error = writerError(w);
    return result;
  }

  if (std::string error = temp.commit(); !error.empty()) {
    result.status = statusWriteFailed;
    result.error = error;
    return result;
  }
  return result;
}

}  // namespace tools
