#include "paksift/search/display_line.h"

#include <algorithm>

DisplayLine makeDisplayLine(const MessageHeader& header) {
  DisplayLine line{};
  line[0] = static_cast<char>(matchMark);
  line[1] = ' ';
  std::copy_n(header.begin() + hdr::to, displayLineLength - 2, line.begin() + 2);
  line[displayLineLength] = '\0';
  return line;
}
