// Entry fields that hold a path: how long they are and what is taken from them.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Longest path a settings or QwkSet field keeps.
inline constexpr std::size_t maxPathLength = 79;

// A path field is as long as the larger of its usual length and its start text (at
// most maxPathLength), so accepting an unchanged field never shortens a stored path.
int pathFieldLength(int usualLength, std::string_view start);
// The path typed into a padded field: only the trailing padding goes (a blank inside
// the path is part of it).
std::string fieldPath(std::string_view padded);
// A directory path without one trailing '/', except the root "/" itself.
std::string withoutTrailingSlash(std::string path);
