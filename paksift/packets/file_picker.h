// The file picker: a directory browser in a pick list. It browses by path strings and
// never changes the process's current directory.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/window.h"

namespace paksift::packets {

struct PickerWindow {
  int top = 0, left = 0, bottom = 0, right = 0;  // widened to the widest entry
  int borderStyle = kit::BorderSingle;
  std::uint8_t borderAttr = 0x07, textAttr = 0x07, barAttr = 0x70;
  std::function<void()> onOpen;  // after the window opened: shadow and title
};

enum class PickStatus { Chosen, NoFiles, Cancelled, BadDirectory };

struct PickResult {
  PickStatus status = PickStatus::Cancelled;
  std::string path;  // absolute, when a file was chosen
};

// The entries of one directory as the picker lists them: subdirectories (with "..",
// without names that begin with a dot) as the name followed by '/', then the regular
// files whose names match the DOS pattern, each group in byte order; links are
// followed, FIFOs and devices never listed. A name whose last extension is one of the
// exclusions (compared without regard to case) is left out. `anyFile` tells whether a
// file matched the pattern before the exclusions.
std::vector<std::string> pickerEntries(const std::string& directory, std::string_view filePattern,
                                       std::span<const std::string_view> exclusions,
                                       bool* anyFile = nullptr);
// True when the name's last extension (".rep" of "NEWS.REP") is one of the exclusions.
bool excludedName(std::string_view name, std::span<const std::string_view> exclusions);

// Browse from a pattern (a directory path, '/', and a file pattern with DOS wild cards;
// a pattern without '/' lists the current directory). Enter on a directory lists it,
// Enter on a file chooses it, Esc cancels. NoFiles: the first directory holds no file
// matching the pattern; BadDirectory: the first directory cannot be read. A directory
// entered later that cannot be read gets the NastyGram "Unable to read that directory!"
// and the list stays on the directory shown before.
PickResult pickFile(const PickerWindow& window, std::string_view pattern,
                    std::span<const std::string_view> exclusions);

}  // namespace paksift::packets
