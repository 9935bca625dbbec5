#include "tools/archive_pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "tools/archive_entries.h"
#include "tools/archive_pack_parts.h"
#include "tools/archive_zip_io.h"
#include "tools/archive_zip_read.h"

namespace tools {

namespace {

std::string folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = platform::asciiLower(c);
  return out;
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

// Why a packet may not be rewritten, or 0. A packet without any write permission is
// read-only by the owner's choice, even for the superuser; otherwise the real cause
// (a read-only filesystem included) is what access() finds.
int notWritable(const std::string& path, const struct stat& st) {
  if ((st.st_mode & 0222) == 0) return EACCES;
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// Writes the new packet into temp: a ZIP when there is no old packet or it is a ZIP
// this code reads itself, otherwise through libarchive (which may warn that it wrote
// another format).
PackOutcome writePacket(const std::string& packet, bool hadOld, int tempFd, NewFiles& files,
                        std::string& warning) {
  StdioFile out = streamOn(tempFd, "wb");
  if (!out) return {statusWriteFailed, 0, std::strerror(errno)};
  PackOutcome outcome;
  if (!hadOld) {
    outcome = packZip(nullptr, out.get(), files);
  } else {
    Fd old{::open(packet.c_str(), O_RDONLY | O_CLOEXEC)};
    if (old.fd < 0) return {statusOldArchive, 0, std::strerror(errno)};
    StdioFile in = streamOn(old.fd, "rb");
    if (!in) return {statusOldArchive, 0, std::strerror(errno)};
    std::unique_ptr<ZipReader> zip;
    if (looksLikeZip(in.get())) {
      zip = std::make_unique<ZipReader>(in.get());
      if (!zip->ok() || !zip->plain()) zip.reset();
    }
    if (zip) {
      outcome = packZip(zip.get(), out.get(), files);
    } else {
      out.reset();
      return packOther(packet, old.fd, tempFd, files, warning);
    }
  }
  if (std::fflush(out.get()) != 0 && outcome.status == 0) outcome = {statusWriteFailed, 0, std::strerror(errno)};
  return outcome;
}

}  // namespace

bool NewFiles::add(std::string path) {
  NewFile file{std::move(path), {}};
  file.name = flatName(file.path);
  if (!byName_.emplace(folded(file.name), files_.size()).second) return false;
  files_.push_back(std::move(file));
  return true;
}

void NewFiles::reserve(std::size_t count) {
  files_.reserve(count);
  byName_.reserve(count);
}

NewFile* NewFiles::find(std::string_view entryName) {
  auto it = byName_.find(folded(entryName));
  return it == byName_.end() ? nullptr : &files_[it->second];
}

PackResult packArchive(const std::string& packetName, const std::vector<std::string>& paths) {
  PackResult result;
  if (paths.empty()) {
    result.status = statusNothingToDo;
    result.error = "nothing to do";
    return result;
  }
  NewFiles files;
  files.reserve(paths.size());
  for (const std::string& path : paths) {
    if (!files.add(path)) {
      result.status = statusBadFile;
      result.error = "two files named " + printable(flatName(path));
      return result;
    }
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
  if (hadOld) {
    if (const int err = notWritable(packet, old); err != 0) {
      result.status = statusWriteFailed;
      result.error = std::strerror(err);
      return result;
    }
  }

  platform::AtomicFile temp(packet);
  if (temp.fd() < 0) {
    result.status = statusWriteFailed;
    result.error = temp.error();
    return result;
  }
  PackOutcome outcome = writePacket(packet, hadOld, temp.fd(), files, result.warning);
  result.entries = outcome.entries;
  if (outcome.status != 0) {
    result.status = outcome.status;
    result.error = outcome.error;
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
