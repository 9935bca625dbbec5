/*
 * Builds a match-list row from a message header: the match mark, a blank, then header bytes from
 * the To field on.
 */
#include "paksift/search/display_line.h"

#include <algorithm>

namespace paksift::search {

state::DisplayLine makeDisplayLine(const qwk::MessageHeader& header) {
  state::DisplayLine line{};
  line[0] = static_cast<char>(state::matchMark);
  line[1] = ' ';
  // displayLineLength - 2 bytes follow the mark and blank. The byte at displayLineLength then
  // terminates the line.
  std::copy_n(header.begin() + qwk::hdr::to, state::displayLineLength - 2, line.begin() + 2);
  line[state::displayLineLength] = '\0';
  return line;
}

}  // namespace paksift::search
