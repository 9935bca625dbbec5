#include <string>

#include "pakconf/entry_window.h"
#include "pakconf/settings_editors.h"

namespace {

constexpr int nameFieldLength = 12;

void editProgramName(std::string& value, std::string_view title) {
  const EntryWindow window{5, 7, 7, 32, ArcnameBorder, ArcnameText, title, 6,
                           fieldLengthFor(value, nameFieldLength, maxProgramNameLength),
                           kit::CharClass::FileName};
  std::optional<std::string> typed = editInWindow(window, value);
  if (!typed) return;
  // A program name has no blanks: what follows the first one is dropped. Kept as typed:
  // file names are case-sensitive.
  value = typed->substr(0, typed->find(' '));
}

}  // namespace

void editArchiverName() { editProgramName(programSettings.archiverName, "Archiver"); }

void editUnarchiverName() { editProgramName(programSettings.unarchiverName, "Unarchiver"); }
