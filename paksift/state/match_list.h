// The matches of one scan: a display line and the header block index of each, in file
// order. The scan builds it, the match list and the outputs read it.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace paksift::state {

constexpr std::uint8_t matchMark = 0xFB;
constexpr int displayLineLength = 75;

using DisplayLine = std::array<char, 80>;

struct MatchList {
  // Display lines: mark byte (0xFB marked, blank unmarked), a blank, the 73 header bytes
  // from To on, NUL. Not built in filter mode.
  std::vector<DisplayLine> lines;
  // Header block index of each match.
  std::vector<std::uint32_t> blocks;
  // Most matches kept; 0 means no limit (filter mode).
  std::uint32_t capacity = 0;
  // The entry on which the match list opens.
  int listPosition = 0;

  int count() const { return static_cast<int>(blocks.size()); }
  bool marked(int i) const {
    return lines.empty() || static_cast<std::uint8_t>(lines[static_cast<std::size_t>(i)][0]) == matchMark;
  }
};

// Toggle the mark of a display line: a marked line (0xFB) becomes unmarked (blank), any
// other becomes marked.
inline void toggleMatchMark(DisplayLine& line) {
  line[0] = static_cast<std::uint8_t>(line[0]) == matchMark ? ' ' : static_cast<char>(matchMark);
}

// The match capacity for a figure of free memory: (free - 20000) / 80, at most 2000, in
// unsigned 32-bit arithmetic (free memory above 4 GiB counts as 4 GiB). None when less
// than 20000 + 80 bytes are free.
std::optional<std::uint32_t> matchCapacityFor(std::uint64_t freeBytes);

// Tests: when set, the scan takes this as the free memory instead of asking the system.
extern std::optional<std::uint64_t> freeMemoryOverride;

}  // namespace paksift::state
