// File names inside a packet are looked up without regard to letter case; DOS wild
// cards; existence tests.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The path of `name` inside directory prefix `dir` (which ends in '/' or is empty for
// the current directory): the existing entry whose name equals `name` ignoring case, or
// dir + name as spelled when there is none.
std::string findNoCase(std::string_view dir, std::string_view name);
// Like findNoCase, but only an existing entry.
std::optional<std::string> existingNoCase(std::string_view dir, std::string_view name);

// DOS wild-card match, case-insensitive: '*' and '?' as DOS reads them ("*.*" is every
// file; "*.qw?" matches MAIL.QWK and OLD.QW1).
bool wildMatch(std::string_view pattern, std::string_view name);
// Regular files of a directory whose names match a DOS pattern, in directory order.
std::vector<std::string> listMatching(std::string_view dir, std::string_view pattern);

// A name that stays inside the directory it is joined to: not empty, no '/', not "."
// or "..". Names read from a packet's own files pass this before they become paths.
bool plainFileName(std::string_view name);

bool pathExists(std::string_view path);
bool isDirectory(std::string_view path);

// Directory of the running executable (from /proc/self/exe), ending in '/'.
std::string programDirectory();

}  // namespace platform
