#include "paksift/packets/kept_changes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "paksift/packets/archiver.h"

namespace paksift::packets {

namespace {

// The note: a directory named noteName (noteName.N when a packet entry took the name),
// holding a file that names the packet.
constexpr std::string_view noteName = "PAKSIFT.KPT";
constexpr const char* notePacketFile = "PACKET";

bool isNoteName(std::string_view name) { return name.starts_with(noteName); }

// The first note directory in the work directory; "" when there is none.
std::string findNote() {
  DIR* dir = ::opendir(workDirectory);
  if (dir == nullptr) return {};
  std::string found;
  while (dirent* e = ::readdir(dir)) {
    if (!isNoteName(e->d_name)) continue;
    struct stat st {};
    const std::string path = std::string(workDirPath) + e->d_name;
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      found = path;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

std::string failure(const std::string& what) {
  return "Cannot write " + what + ": " + std::strerror(errno);
}

}  // namespace

bool workDirHoldsKeptChanges() { return !findNote().empty(); }

std::string writeKeepNote(const std::string& packetPath) {
  if (!findNote().empty()) return {};
  std::string note = std::string(workDirPath) + std::string(noteName);
  for (int n = 1; ::mkdir(note.c_str(), 0755) != 0; ++n) {
    if (errno != EEXIST || n > 99) return failure(note);
    note = std::string(workDirPath) + std::string(noteName) + "." + std::to_string(n);
  }
  const std::string file = note + "/" + notePacketFile;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return failure(file);
  const std::string text = "Changes to " + packetPath + " that were not packed back.\n";
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  const int saved = errno;
  ::close(fd);
  errno = saved;
  // The directory itself stays a note even when its text could not be written.
  return ok ? std::string() : failure(file);
}

void removeKeepNote() {
  for (std::string note = findNote(); !note.empty(); note = findNote()) {
    ::unlink((note + "/" + notePacketFile).c_str());
    if (::rmdir(note.c_str()) != 0) return;  // it holds something else: it stays
  }
}

std::string moveWorkDirAside() {
  for (int n = 1; n < 1000; ++n) {
    std::string kept = std::string(workDirectory) + "-kept" + std::to_string(n);
    struct stat st {};
    if (::lstat(kept.c_str(), &st) == 0) continue;
    if (::rename(workDirectory, kept.c_str()) == 0) return kept;
    return {};
  }
  return {};
}

}  // namespace paksift::packets
