// Memory the system reports available.
#pragma once
#include <cstdint>

namespace platform {

// MemAvailable from /proc/meminfo, in bytes; 0 when it cannot be read.
std::uint64_t freeMemory();

}  // namespace platform
