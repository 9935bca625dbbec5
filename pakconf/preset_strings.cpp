/*
 * Edits the nine preset search strings as nine fields in one window. The fields start from
 * searchStringList entries 1 to 9. On acceptance, the trimmed, non-empty texts are packed into
 * those entries and searchStringCount is set; Esc leaves the settings untouched.
 */
#include <array>
#include <string>

#include "kit/form.h"
#include "kit/video.h"
#include "kit/window.h"
#include "pakconf/entry_window.h"
#include "pakconf/settings_editors.h"

namespace pakconf {

namespace {

constexpr int presetFieldLength = 48;
constexpr std::size_t presetLines = 9;

// Trims blanks at both ends; an all-blank or empty text gives an empty view. For example, "  ab "
// gives "ab".
std::string_view withoutBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The filled texts, in their order, become entries 1, 2, ...; empty lines between
// them disappear.
void storePresets(const std::array<kit::FormField, presetLines>& fields) {
  // All nine entries are cleared first, so no earlier text survives behind the packed ones.
  for (std::size_t i = 1; i <= presetLines; ++i) common::programSettings.searchStringList[i].clear();
  std::size_t count = 0;
  for (const kit::FormField& field : fields) {
    std::string_view text = withoutBlanks(field.text);
    if (!text.empty()) common::programSettings.searchStringList[++count] = std::string(text);
  }
  common::programSettings.searchStringCount = static_cast<std::int16_t>(count + 1);
}

}  // namespace

void editPresetStrings() {
  const kit::WindowHandle handle =
      kit::openWindow(2, 22, 12, 75, kit::BorderDoubleHorz, common::colorOf(common::StringInputBorder),
                      common::colorOf(common::StringInputText));
  if (handle == 0) return;
  kit::addShadow(common::colorOf(common::Shadow));
  kit::setTitle("\xB5 Preset Search Strings \xC6", kit::TitlePos::Center,
                common::colorOf(common::StringInputBorder));
  kit::putBorderText("[F10 or Ctrl-Enter When Finished]", 1, 10,
                     common::colorOf(common::StringInputBorder));
  std::array<kit::FormField, presetLines> fields{};
  // Window rows 2 to 12 leave nine inside rows, one per field, at field rows 0 to 8.
  for (std::size_t i = 0; i < presetLines; ++i) {
    const std::string& stored = common::programSettings.searchStringList[i + 1];
    fields[i].row = static_cast<int>(i);
    fields[i].col = 2;
    fields[i].length = fieldLengthFor(stored, presetFieldLength, common::maxPresetLength);
    // Control bytes are refused: the settings file could not carry them.
    fields[i].cls = kit::CharClass::Any;
    fields[i].text = stored;
    fields[i].attr = common::colorOf(common::StringInputText);
    fields[i].editAttr = common::colorOf(common::StringInputSelectBar);
  }
  const bool accepted = kit::runForm(fields) == 0;
  kit::hideCursor();
  kit::closeWindow(handle);
  if (accepted) storePresets(fields);
}

}  // namespace pakconf
