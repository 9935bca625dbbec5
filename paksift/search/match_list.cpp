/*
 * Builds the match list's line for one message header and sizes the list from free memory.
 */
#include "paksift/search/match_list.h"

#include <algorithm>
#include <limits>

std::optional<std::uint64_t> freeMemoryOverride;

DisplayLine makeDisplayLine(const MessageHeader& header) {
  DisplayLine line{};
  line[0] = static_cast<char>(matchMark);
  line[1] = ' ';
  std::copy_n(header.begin() + hdr::to, displayLineLength - 2, line.begin() + 2);
  line[displayLineLength] = '\0';
  return line;
}

std::optional<std::uint32_t> matchCapacityFor(std::uint64_t freeBytes) {
  constexpr std::uint32_t reserve = 20000, lineBytes = 80, most = 2000;
  std::uint32_t free32 = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(freeBytes, std::numeric_limits<std::uint32_t>::max()));
  // Below 20080 free bytes there is no list; 100000 bytes gives (100000-20000)/80 = 1000 lines,
  // and any result is capped at 2000.
  if (free32 < reserve + lineBytes) return std::nullopt;
  return std::min((free32 - reserve) / lineBytes, most);
}
