// What both programs offer a Linux user beside their DOS switches: --version and the
// NO_COLOR convention.
#pragma once
#include <string>
#include <string_view>

namespace common {

inline constexpr std::string_view programVersion = "3.0";

// The one line --version writes, e.g. "paksift 3.0\n".
std::string versionLine(std::string_view programName);

// Whether NO_COLOR asks for no colours: set and not empty.
bool noColorRequested();

// Writes text to standard output; 0 when it all got there, else 1.
int writeStandardOutput(std::string_view text);

}  // namespace common
