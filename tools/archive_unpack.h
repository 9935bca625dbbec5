// Unpacking every file of an archive flat into a directory.
#pragma once
#include <cstdint>
#include <string>

namespace tools {

struct UnpackResult {
  int status = 0;      // 0 done; otherwise the exit code for the command line
  int files = 0;       // files written
  std::string error;   // what went wrong (status != 0)
};

// Free space an unpack always leaves on the target filesystem: 64 MiB, or the number
// of bytes in the environment variable PKUNZIP_RESERVE.
std::uint64_t unpackReserve();

// Checks every entry first and writes nothing when one is refused (unsafe, or two
// entries whose names differ only in letter case) or when the declared sizes would
// leave less than the reserve free; then writes each file under its base name into dir
// (replacing a file of that name, never writing through a link planted there). Any
// failure while writing, running short of space included, removes the files this run
// wrote, so nothing is left half-written.
UnpackResult unpackArchive(const std::string& packet, const std::string& dir);

}  // namespace tools
