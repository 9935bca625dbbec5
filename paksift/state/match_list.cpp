/*
 * Holds the free-memory override for tests and derives the match capacity from free memory.
 */
#include "paksift/state/match_list.h"

#include <algorithm>
#include <limits>

namespace paksift::state {

std::optional<std::uint64_t> freeMemoryOverride;

std::optional<std::uint32_t> matchCapacityFor(std::uint64_t freeBytes) {
  constexpr std::uint32_t reserve = 20000, lineBytes = 80, most = 2000;
  std::uint32_t free32 = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(freeBytes, std::numeric_limits<std::uint32_t>::max()));
  // With 180000 free, (180000 - 20000) / 80 = 2000; with 20079 free there is none.
  if (free32 < reserve + lineBytes) return std::nullopt;
  return std::min((free32 - reserve) / lineBytes, most);
}

}  // namespace paksift::state
