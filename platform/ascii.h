// ASCII letter case, the one way the programs fold it: only A-Z and a-z change; every
// other byte, CP437 letters included, stays as it is whatever the locale.
#pragma once
#include <string_view>

namespace platform {

constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Two names equal apart from ASCII letter case (file names, conference names).
constexpr bool sameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

}  // namespace platform
