/*
 * Lets the user walk through directories in a pick list until a file is chosen, Esc is pressed or
 * the start fails. pickFile splits the pattern into a start directory and a file pattern, then
 * canonicalizes the directory. It then loops: pickerEntries reads the directory's subdirectories
 * and matching files, the list is widened to fit the widest entry, and it is shown. Choosing a
 * directory replaces the shown path string and lists again; choosing a file returns it joined to
 * that path. Moving up with ".." works by trimming the path string, with no call that changes the
 * current directory.
 */
#include "paksift/packets/file_picker.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "common/popups.h"
#include "kit/picklist.h"
#include "kit/utf8.h"
#include "kit/video.h"
#include "kit/window.h"
#include "platform/ascii.h"
#include "platform/files.h"

namespace paksift::packets {

namespace {

// Deleter that lets unique_ptr close each opened directory stream on every return path.
struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

// The absolute, link-free form of a directory path; empty when it is no directory.
std::string canonicalDirectory(const std::string& path) {
  // With a null buffer realpath allocates the result, which unique_ptr releases with free. An
  // empty path resolves "." so the current directory gets its absolute form.
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.empty() ? "." : path.c_str(), nullptr),
                                                   &std::free);
  if (!real || !platform::isDirectory(real.get())) return {};
  return real.get();
}

// The canonical form of a directory whose entries can be listed; empty otherwise.
std::string readableDirectory(const std::string& path) {
  std::string shown = canonicalDirectory(path);
  // Read and search permission plus a successful opendir are required. A directory that would only
  // list as empty because reading is denied is refused here instead.
  if (shown.empty() || access(shown.c_str(), R_OK | X_OK) != 0) return {};
  std::unique_ptr<DIR, DirCloser> dir(opendir(shown.c_str()));
  return dir ? shown : std::string();
}

std::string joinPath(const std::string& dir, std::string_view name) {
  // Avoids a doubled slash at the root: "/" and "etc" give "/etc", while "/home" and "x" give
  // "/home/x".
  return dir == "/" ? "/" + std::string(name) : dir + "/" + std::string(name);
}

// The directory an entry leads to: ".." goes up one level of the shown path.
std::string enterEntry(const std::string& shown, std::string_view entry) {
  if (entry == "..") {
    const std::size_t slash = shown.rfind('/');
    // shown is canonical, so cutting at the last slash goes up one level: "/home/u" gives "/home".
    // For "/home" the slash is at 0, which gives "/".
    return slash == 0 || slash == std::string::npos ? std::string("/") : shown.substr(0, slash);
  }
  return joinPath(shown, entry);
}

// The directory shown in the bottom border, its tail kept when it is too long.
void showDirectory(const std::string& shown) {
  // Two columns go to the borders and two more to the spaces around the name. When the window is
  // too narrow, nothing is drawn.
  const int room = kit::windowCols() - 2;
  if (room <= 2) return;
  kit::putBorderName(" " + kit::cellTail(shown, room - 2) + " ", 1, 1, kit::windowBorderAttr());
}

}  // namespace

bool excludedName(std::string_view name, std::span<const std::string_view> exclusions) {
  // Only the last dot counts: "a.tar.gz" gives ".gz". A name without a dot is never excluded.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = name.substr(dot);
  return std::any_of(exclusions.begin(), exclusions.end(),
                     [&](std::string_view e) { return platform::sameNoCase(e, extension); });
}

std::vector<std::string> pickerEntries(const std::string& directory, std::string_view filePattern,
                                       std::span<const std::string_view> exclusions, bool* anyFile) {
  std::vector<std::string> dirs, files;
  bool matched = false;
  std::unique_ptr<DIR, DirCloser> dir(opendir(directory.c_str()));
  if (dir) {
    while (dirent* e = readdir(dir.get())) {
      const std::string_view name(e->d_name);
      // Hidden names and "." are skipped, but ".." is kept as the way up, except at the root,
      // which has no parent.
      if (name.empty() || (name[0] == '.' && name != "..")) continue;
      if (name == ".." && directory == "/") continue;
      struct stat st {};
      // stat follows links, so a link to a directory is listed as a directory. An entry whose stat
      // fails, such as a dangling link, is skipped.
      if (stat(joinPath(directory, name).c_str(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        if (name == ".." || !excludedName(name, exclusions)) dirs.push_back(std::string(name) + "/");
      } else if (S_ISREG(st.st_mode) && platform::wildMatch(filePattern, name)) {
        matched = true;
        if (!excludedName(name, exclusions)) files.emplace_back(name);
      }
    }
  }
  // The two groups are sorted separately, so every directory comes before every file.
  std::sort(dirs.begin(), dirs.end());
  std::sort(files.begin(), files.end());
  dirs.insert(dirs.end(), files.begin(), files.end());
  if (anyFile) *anyFile = matched;
  return dirs;
}

PickResult pickFile(const PickerWindow& window, std::string_view pattern,
                    std::span<const std::string_view> exclusions) {
  const std::size_t slash = pattern.rfind('/');
  std::string directory = slash == std::string_view::npos ? std::string(".")
                          : slash == 0                    ? std::string("/")
                                                          : std::string(pattern.substr(0, slash));
  const std::string filePattern(slash == std::string_view::npos ? pattern : pattern.substr(slash + 1));

  std::string shown = readableDirectory(directory);
  if (shown.empty()) return {PickStatus::BadDirectory, {}};
  for (bool first = true;; first = false) {
    bool anyFile = false;
    const std::vector<std::string> entries = pickerEntries(shown, filePattern, exclusions, &anyFile);
    // Only the first listing can end with NoFiles. Directories entered later are shown even
    // without matching files.
    if (first && !anyFile) return {PickStatus::NoFiles, {}};
    if (entries.empty()) return {PickStatus::Cancelled, {}};

    // Wide enough for the widest entry, so long names are never cut to look alike.
    int widest = 0;
    for (const std::string& entry : entries) widest = std::max(widest, kit::cellWidth(entry));
    const int border = window.borderStyle == kit::BorderNone ? 0 : 1;
    // Worked example: a window 20 columns wide, a widest entry of 30 and a single border give 32
    // columns, capped at the screen width.
    const int width = std::min(std::max(window.right - window.left + 1,
                                        widest + 2 * border),
                               kit::screenCols);
    kit::PickList list;
    list.top = window.top;
    // Shifts the list left so its right edge stays on screen: with 80 columns, width 32 and left
    // 60, it starts at 48.
    list.left = std::min(window.left, kit::screenCols - width);
    list.right = list.left + width - 1;
    list.bottom = window.bottom;
    list.borderStyle = window.borderStyle;
    list.borderAttr = window.borderAttr;
    list.textAttr = window.textAttr;
    list.barAttr = window.barAttr;
    list.names = true;
    // Captures shown by reference, so each opening redraws the directory of the current pass after
    // the caller's own onOpen.
    list.onOpen = [&] {
      if (window.onOpen) window.onOpen();
      showDirectory(shown);
    };
    const int chosen = kit::pickList(list, entries);
    if (chosen < 0) return {PickStatus::Cancelled, {}};
    const std::string& entry = entries[static_cast<std::size_t>(chosen)];
    // A file name cannot contain '/', so only directory entries end with one.
    if (entry.back() == '/') {
      // A directory that cannot be read is reported and the picker stays where it was.
      const std::string next =
          readableDirectory(enterEntry(shown, std::string_view(entry).substr(0, entry.size() - 1)));
      if (next.empty())
        common::nastyGram("Unable to read that directory!");
      else
        shown = next;
      continue;
    }
    // shown is canonical, so the returned path is absolute.
    return {PickStatus::Chosen, joinPath(shown, entry)};
  }
}

}  // namespace paksift::packets
