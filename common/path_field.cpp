/*
 * Sizes the entry fields that hold paths and turns their padded text back into a path.
 */
#include "common/path_field.h"

#include <algorithm>

namespace common {

int pathFieldLength(int usualLength, std::string_view start) {
  // A usual length of 40 and a 10-character start give 50, which is below 4095, so the field gets
  // 4095.
  return std::max(static_cast<int>(pathFieldRoom), static_cast<int>(start.size()) + usualLength);
}

std::string fieldPath(std::string_view padded) {
  const std::size_t last = padded.find_last_not_of(' ');
  // An all-blank field gives an empty path.
  return last == std::string_view::npos ? std::string() : std::string(padded.substr(0, last + 1));
}

std::string withoutTrailingSlash(std::string path) {
  // The size check keeps the root "/" as it is.
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace common
