/*
 * Records a file's device, inode, size and modification time, so a later comparison can tell
 * whether the file was replaced or rewritten. It also decides whether a path may be unpacked into
 * the work directory. packetRefusal resolves both the work directory and the packet, so a link
 * cannot hide that the packet lies inside it.
 */
#include "paksift/packets/packet_identity.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "paksift/packets/archiver.h"

namespace paksift::packets {

namespace {

// The absolute path with every link resolved; "" when it cannot be resolved.
std::string resolved(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

// "a.qwk" gives ".", "/a.qwk" gives "/", and "/d/a.qwk" gives "/d".
std::string parentOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// The file counts as the same only when every field matches, down to the nanoseconds of the
// modification time.
bool PacketIdentity::operator==(const PacketIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<PacketIdentity> identityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return PacketIdentity{static_cast<unsigned long>(st.st_dev), static_cast<unsigned long>(st.st_ino),
                        static_cast<long long>(st.st_size), st.st_mtim};
}

PacketRefusal packetRefusal(const std::string& path) {
  struct stat st {};
  // A path that cannot be stat'ed gives an empty message, so it is not refused here.
  if (::stat(path.c_str(), &st) != 0) return {};
  if (!S_ISREG(st.st_mode)) return {path + " is not a packet file"};
  const std::string work = resolved(workDirectory);
  // When the work directory cannot be resolved, no packet is refused for lying inside it.
  if (work.empty()) return {};
  // The link's target is what the re-pack writes; the folder of the name is what the
  // clean-up would empty.
  for (const std::string& where : {resolved(path), resolved(parentOf(path)) + "/"}) {
    // The slash after work stops a sibling whose name merely begins with the work directory's name
    // from matching. The slash added to the parent makes a packet lying directly in the work
    // directory match.
    if (where.starts_with(work + "/"))
      return {path + " is inside " + std::string(workDirectory) + "; nothing was deleted", true};
  }
  return {};
}

}  // namespace paksift::packets
