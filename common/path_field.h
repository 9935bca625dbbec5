// Entry fields that hold a path: how long they are and what is taken from them.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// Longest path a record of fixed size (PAKSIFT.CFG, a QwkSet) keeps; a longer one is
// refused when it would be stored there.
inline constexpr std::size_t maxPathLength = 79;
// The room an entry field gives a path: the system's longest path.
inline constexpr std::size_t pathFieldRoom = 4095;

// A path field holds pathFieldRoom characters, or its start text and usualLength more,
// and scrolls sideways: no path is cut by the field, and one can always be extended.
int pathFieldLength(int usualLength, std::string_view start);
// The path typed into a padded field: only the trailing padding goes (a blank inside
// the path is part of it).
std::string fieldPath(std::string_view padded);
// A directory path without one trailing '/', except the root "/" itself.
std::string withoutTrailingSlash(std::string path);

}  // namespace common
