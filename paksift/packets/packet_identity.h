// What a packet file was when it was unpacked, to tell whether another program has
// replaced or changed it since; and the checks a packet passes before anything is
// unpacked.
#pragma once
#include <ctime>
#include <optional>
#include <string>

namespace paksift::packets {

struct PacketIdentity {
  unsigned long device = 0, inode = 0;
  long long size = 0;
  timespec modified{};
  bool operator==(const PacketIdentity& other) const;
};

// The identity of the file path leads to (a link is followed); nullopt when it is gone.
std::optional<PacketIdentity> identityOf(const std::string& path);

// Why a packet may not be unpacked into the work directory: it is not a regular file,
// or it lies inside the work directory (emptied before the unpack). A packet that does
// not exist is left to the unarchiver to report.
struct PacketRefusal {
  std::string message;  // "" when the packet may be unpacked
  bool insideWorkDir = false;
  bool refused() const { return !message.empty(); }
};
PacketRefusal packetRefusal(const std::string& path);

}  // namespace paksift::packets
