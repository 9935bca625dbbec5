// Replacing a file as a whole: the new content goes to a temporary file in the same
// directory, which is renamed over the old one only when it is complete. A failure
// leaves the old file as it was.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// Write bytes to path through a temporary file. Returns "" or an error text.
std::string replaceFile(const std::string& path, std::string_view bytes);
// Read a whole file. False when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& bytes);

}  // namespace platform
