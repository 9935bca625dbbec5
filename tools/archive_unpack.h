// Unpacking every file of an archive flat into a directory.
#pragma once
#include <string>

namespace tools {

struct UnpackResult {
  int status = 0;      // 0 done; otherwise the exit code for the command line
  int files = 0;       // files written
  std::string error;   // what went wrong (status != 0)
};

// Checks every entry first and writes nothing when one is refused; then writes each
// file under its base name into dir (replacing a file of that name, never writing
// through a link planted there).
UnpackResult unpackArchive(const std::string& packet, const std::string& dir);

}  // namespace tools
