#include "tools/archive_pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <cstring>
#include <fstream>
#include <iterator>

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

// Removes the temporary file unless it was renamed into place.
struct TempFile {
  std::string path;
  int fd = -1;
  bool kept = false;
  ~TempFile() {
    if (fd >= 0) close(fd);
    if (!path.empty() && !kept) unlink(path.c_str());
  }
};

std::string directoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string writerError(archive* a) {
  const char* msg = archive_error_string(a);
  return msg ? msg : "write error";
}

// Writes one entry; an error text on failure.
std::string writeEntry(archive* w, const std::string& name, bool directory, const std::string& data,
                       time_t mtime) {
  std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(), archive_entry_free);
  archive_entry_set_pathname(entry.get(), name.c_str());
  archive_entry_set_filetype(entry.get(), directory ? AE_IFDIR : AE_IFREG);
  archive_entry_set_perm(entry.get(), directory ? 0755 : 0644);
  archive_entry_set_size(entry.get(), directory ? 0 : static_cast<la_int64_t>(data.size()));
  archive_entry_set_mtime(entry.get(), mtime, 0);
  if (archive_write_header(w, entry.get()) != ARCHIVE_OK) return name + ": " + writerError(w);
  if (!directory && !data.empty()) {
    la_ssize_t n = archive_write_data(w, data.data(), data.size());
    if (n < 0 || static_cast<std::size_t>(n) != data.size()) return name + ": " + writerError(w);
  }
  if (archive_write_finish_entry(w) != ARCHIVE_OK) return name + ": " + writerError(w);
  return {};
}

// Reads a new file whole; an error text on failure.
std::string writeNewFile(archive* w, NewFile& file) {
  struct stat st {};
  if (stat(file.path.c_str(), &st) != 0) return file.path + ": " + std::strerror(errno);
  std::ifstream in(file.path, std::ios::binary);
  if (!in) return file.path + ": cannot be read";
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return file.path + ": read error";
  file.written = true;
  return writeEntry(w, file.name, false, data, st.st_mtime);
}

NewFile* replacement(std::vector<NewFile>& files, std::string_view name) {
  for (NewFile& f : files)
    if (sameNameNoCase(f.name, name)) return &f;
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
      std::fprintf(stderr, "pkzip: dropped special entry %s\n", name.c_str());
      continue;
    }
    if (type == AE_IFREG) {
      if (NewFile* f = replacement(files, flatName(name))) {
        if (!f->written) {
          if (std::string e = writeNewFile(w, *f); !e.empty()) {
            error = e;
            return statusBadFile;
          }
          ++entries;
        }
        continue;
      }
    }
    std::string data;
    if (type == AE_IFREG) {
      char buffer[65536];
      la_ssize_t n;
      while ((n = archive_read_data(reader.get(), buffer, sizeof buffer)) > 0)
        data.append(buffer, static_cast<std::size_t>(n));
      if (n < 0) {
        const char* msg = archive_error_string(reader.get());
        error = packet + ": " + (msg ? msg : "read error");
        return statusOldArchive;
      }
    }
    if (std::string e = writeEntry(w, name, type == AE_IFDIR, data, archive_entry_mtime(entry)); !e.empty()) {
      error = e;
      return statusWriteFailed;
    }
    ++entries;
  }
  if (rc != ARCHIVE_EOF) {
    const char* msg = archive_error_string(reader.get());
    error = packet + ": " + (msg ? msg : "read error");
    return statusOldArchive;
  }
  return 0;
}

}  // namespace

PackResult packArchive(const std::string& packet, const std::vector<std::string>& paths) {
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
      result.error = "two files named " + f.name;
      return result;
    }
    files.push_back(std::move(f));
  }

  struct stat old {};
  bool hadOld = stat(packet.c_str(), &old) == 0;
  if (hadOld && !S_ISREG(old.st_mode)) {
    result.status = statusOldArchive;
    result.error = "not a file";
    return result;
  }

  TempFile temp;
  temp.path = directoryOf(packet) + "/.pkzip-XXXXXX";
  temp.fd = mkstemp(temp.path.data());
  if (temp.fd < 0) {
    result.status = statusWriteFailed;
    result.error = std::string("cannot create a temporary file: ") + std::strerror(errno);
    temp.path.clear();
    return result;
  }

  ArchiveWriter writer(archive_write_new());
  archive* w = writer.get();
  if (!w || archive_write_set_format_zip(w) != ARCHIVE_OK ||
      archive_write_open_fd(w, temp.fd) != ARCHIVE_OK) {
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
    if (std::string e = writeNewFile(w, f); !e.empty()) {
      result.status = statusBadFile;
      result.error = e;
      return result;
    }
    ++result.entries;
  }
  if (archive_write_close(w) != ARCHIVE_OK) {
    result.status = statusWriteFailed;
    result.error = writerError(w);
    return result;
  }

  mode_t mode = hadOld ? (old.st_mode & 07777) : 0;
  if (!hadOld) {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  bool flushed = fchmod(temp.fd, mode) == 0 && fsync(temp.fd) == 0;
  int err = errno;
  if (close(temp.fd) != 0 && flushed) {
    flushed = false;
    err = errno;
  }
  temp.fd = -1;
  if (!flushed) {
    result.status = statusWriteFailed;
    result.error = std::strerror(err);
    return result;
  }
  if (rename(temp.path.c_str(), packet.c_str()) != 0) {
    result.status = statusWriteFailed;
    result.error = std::strerror(errno);
    return result;
  }
  temp.kept = true;
  return result;
}

}  // namespace tools
