// What the fuzz targets share: a scratch directory for the archivers' files, a
// whole-file writer and a small message file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// The scratch directory (ending in '/'), made once per process and removed at exit.
const std::string& scratchDir();
// Write bytes to a file of the scratch directory; returns its path.
std::string writeScratch(std::string_view name, std::string_view bytes);
// A message file of one message (a header and one text block, conference 0, from JOHN,
// text "hello").
std::string oneMessageFile();

}  // namespace fuzz
