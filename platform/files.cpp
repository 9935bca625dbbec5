#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <memory>

#include "platform/ascii.h"

namespace platform {

namespace {

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

DirHandle openDir(std::string_view dir) {
  std::string path = dir.empty() ? std::string(".") : std::string(dir);
  return DirHandle(opendir(path.c_str()));
}

std::string joinDir(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

// One part (name or extension) against its pattern part. '*' takes any run of
// characters; '?' takes one character, or none once the name part has run out, so
// "QW?" also matches "QW" as on DOS.
bool matchPart(std::string_view pat, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pat.size() && (pat[p] == '?' || asciiLower(pat[p]) == asciiLower(text[t]))) {
      ++p;
      ++t;
    } else if (p < pat.size() && pat[p] == '*') {
      starP = p++;
      starT = t;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pat.size() && (pat[p] == '*' || pat[p] == '?')) ++p;
  return p == pat.size();
}

// Splits at the last dot: "MAIL.QWK" -> "MAIL", "QWK"; "README" -> "README", "".
std::array<std::string_view, 2> splitExt(std::string_view s) {
  auto dot = s.rfind('.');
  if (dot == std::string_view::npos) return {s, std::string_view()};
  return {s.substr(0, dot), s.substr(dot + 1)};
}

}  // namespace

std::optional<std::string> existingNoCase(std::string_view dir, std::string_view name) {
  DirHandle d = openDir(dir);
  if (!d) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = readdir(d.get())) {
    std::string_view entry(e->d_name);
    if (entry == name) return joinDir(dir, entry);  // the exact spelling wins
    if (!found && sameNoCase(entry, name)) found = joinDir(dir, entry);
  }
  return found;
}

std::string findNoCase(std::string_view dir, std::string_view name) {
  if (auto found = existingNoCase(dir, name)) return *found;
  return joinDir(dir, name);
}

bool wildMatch(std::string_view pattern, std::string_view name) {
  // A pattern without a dot names files without an extension ("*" is "*."),
  // as on DOS; "*.*" therefore takes every file, with or without a dot.
  auto [patBase, patExt] = splitExt(pattern);
  auto [nameBase, nameExt] = splitExt(name);
  return matchPart(patBase, nameBase) && matchPart(patExt, nameExt);
}

std::vector<std::string> listMatching(std::string_view dir, std::string_view pattern) {
  std::vector<std::string> names;
  DirHandle d = openDir(dir);
  if (!d) return names;
  while (dirent* e = readdir(d.get())) {
    std::string_view entry(e->d_name);
    if (!wildMatch(pattern, entry)) continue;
    struct stat st {};
    if (stat(joinDir(dir, entry).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.emplace_back(entry);
  }
  return names;
}

bool pathExists(std::string_view path) {
  struct stat st {};
  return stat(std::string(path).c_str(), &st) == 0;
}

bool isDirectory(std::string_view path) {
  struct stat st {};
  return stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string programDirectory() {
  std::array<char, 4096> buf{};
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "./";
  std::string path(buf.data(), static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

bool plainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace platform
