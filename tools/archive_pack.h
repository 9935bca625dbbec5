// Writing a ZIP of files, updating an existing archive, through a temporary file.
#pragma once
#include <string>
#include <vector>

namespace tools {

struct PackResult {
  int status = 0;      // 0 done; otherwise the exit code for the command line
  int entries = 0;     // entries in the archive written
  std::string error;   // what went wrong (status != 0)
  std::string warning; // done, but not quite as asked (status 0)
};

constexpr int statusNothingToDo = 12;

// Writes packet as a ZIP holding the given files under their base names, plus every
// entry of the old packet (any readable format) whose file name none of them replaces
// (compared without regard to case). The new archive is written to a temporary file in
// the packet's directory and renamed over the packet only when complete and flushed;
// on any failure the old packet is left as it was.
PackResult packArchive(const std::string& packet, const std::vector<std::string>& files);

}  // namespace tools
