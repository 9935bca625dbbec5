// The parts of a re-pack: the new files by name, and the two writers (ZIP packets
// copied entry by entry; every other format through libarchive).
#pragma once
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tools {

class ZipReader;

constexpr int statusBadFile = 2;
constexpr int statusOldArchive = 3;
constexpr int statusWriteFailed = 4;

// A descriptor closed at the end of its scope.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

struct NewFile {
  std::string path;
  std::string name;  // the entry name: the file's base name
  bool written = false;
};

// The files going into the packet, found by entry name without regard to case.
class NewFiles {
 public:
  // False when a file of the same name (in any case) is there already.
  bool add(std::string path);
  NewFile* find(std::string_view entryName);
  void reserve(std::size_t count);
  std::vector<NewFile>& all() { return files_; }

 private:
  std::vector<NewFile> files_;
  std::unordered_map<std::string, std::size_t> byName_;
};

struct PackOutcome {
  int status = 0;
  int entries = 0;
  std::string error;
};

// Writes a ZIP into out: the entries of old (may be null) whose file is unchanged
// copied as they are, changed and new files deflated, old's comment kept.
PackOutcome packZip(ZipReader* old, std::FILE* out, NewFiles& files);

// Writes into fd the old packet in its own format (ZIP where libarchive cannot write
// that format, saying so in warning) with the new files in it.
PackOutcome packOther(const std::string& packet, int oldFd, int fd, NewFiles& files, std::string& warning);

}  // namespace tools
