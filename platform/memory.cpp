/*
 * Scans /proc/meminfo for the MemAvailable line and turns its kilobyte count into bytes; a missing
 * file, line or number gives 0.
 */
#include "platform/memory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace platform {

std::uint64_t freeMemory() {
  std::ifstream in("/proc/meminfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("MemAvailable:", 0) != 0) continue;
    // 13 is the length of "MemAvailable:", so the stream starts at the blanks before the number,
    // which >> skips.
    std::istringstream fields(line.substr(13));
    std::uint64_t kilobytes = 0;
    if (fields >> kilobytes) return kilobytes * 1024;
    return 0;
  }
  return 0;
}

}  // namespace platform
