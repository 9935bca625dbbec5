#include <string>

#include "pakconf/entry_window.h"
#include "pakconf/settings_editors.h"

namespace pakconf {

namespace {

constexpr int nameFieldLength = 12;

void editProgramName(std::string& value, std::string_view title) {
  const EntryWindow window{5, 7, 7, 32, common::ArcnameBorder, common::ArcnameText, title, 6,
                           fieldLengthFor(value, nameFieldLength, common::maxProgramNameLength),
                           kit::CharClass::FileName};
  std::optional<std::string> typed = editInWindow(window, value);
  if (!typed) return;
  // A program name has no blanks: what follows the first one is dropped. Kept as typed:
  // file names are case-sensitive.
  value = typed->substr(0, typed->find(' '));
}

}  // namespace

void editArchiverName() { editProgramName(common::programSettings.archiverName, "Archiver"); }

void editUnarchiverName() { editProgramName(common::programSettings.unarchiverName, "Unarchiver"); }

}  // namespace pakconf
