/*
 * Small helpers for the Linux side of both programs: the version line, the NO_COLOR check and a
 * checked write to standard output.
 */
#include "common/linux_options.h"

#include <cstdio>
#include <cstdlib>

namespace common {

std::string versionLine(std::string_view programName) {
  return std::string(programName) + " " + std::string(programVersion) + "\n";
}

bool noColorRequested() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

int writeStandardOutput(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // The flush runs even when the write fell short, and either failure gives 1.
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}

}  // namespace common
