/*
 * Builds the top-level Options pull-down, whose items open each settings editor, and runs it
 * through runMenuKeptOpenBy. Every editor item reopens the menu after its handler, while Exit/Save
 * and Quit/No Save close it. The Exit/Save handler and the keep-open predicate share two locals:
 * end, the result returned, and refused, which asks for one reopening after a refused save.
 */
#include "pakconf/options_menu.h"

#include <string_view>
#include <utility>

#include "common/menus.h"
#include "common/popup.h"
#include "common/settings.h"
#include "pakconf/color_sets.h"
#include "pakconf/error_box.h"
#include "pakconf/menu_items.h"
#include "pakconf/settings_editors.h"

namespace pakconf {

namespace {

enum OptionTag {
  ColorsTag = 1, ScreenSizeTag, DirectoriesTag, ArchiverTag, UnarchiverTag, PresetsTag,
  BeepsTag, TogglesTag, ExitSaveTag, QuitTag
};

}  // namespace

OptionsEnd optionsMenu() {
  // Stays Quit for Quit/No Save and Esc; only the Exit/Save handler changes it.
  OptionsEnd end = OptionsEnd::Quit;
  bool refused = false;  // Exit/Save refused to cut a directory
  kit::Menu menu = common::pulldownMenu(1, 1, 12, 20);
  menu.title = "[Options]";
  menu.textOffset = 0;  // the item texts begin with their own blank
  menu.titlePos = kit::TitlePos::Left;
  menu.items = {
      common::pulldownItem(0, " Colors", 'C', ColorsTag, colorSetMenu),
      common::pulldownItem(1, " Screen Size", 'S', ScreenSizeTag, screenSizeMenu),
      common::pulldownItem(2, " Directories", 'D', DirectoriesTag, directoryMenu),
      common::pulldownItem(3, " Archiver", 'A', ArchiverTag, editArchiverName),
      common::pulldownItem(4, " Unarchiver", 'U', UnarchiverTag, editUnarchiverName),
      common::pulldownItem(5, " Preset Strings", 'P', PresetsTag, editPresetStrings),
      common::pulldownItem(6, " Beeps", 'B', BeepsTag, beepMenu),
      common::pulldownItem(7, " Toggles", 'T', TogglesTag, settingsTogglesMenu),
      common::pulldownItem(8, " Exit/Save", 'E', ExitSaveTag,
                           [&end, &refused] {
                             // A directory the file cannot hold whole is not cut: the user
                             // shortens it first, and the menu stays open for that.
                             if (const std::string_view tooLong =
                                     common::overlongDirectory(common::programSettings);
                                 !tooLong.empty()) {
                               showError(tooLong);
                               // Nothing is written, and end is left as it was.
                               refused = true;
                               return;
                             }
                             if (common::saveSettings()) {
                               common::messagePopup(common::settingsWrittenNotice);
                               end = OptionsEnd::Saved;
                             } else {
                               showError(common::settingsCreateError);
                               // The menu still closes, and runPakconf turns this result into exit
                               // status 1.
                               end = OptionsEnd::SaveFailed;
                             }
                           }),
      common::pulldownItem(9, " Quit/No Save", 'Q', QuitTag),
  };
  menu.initialTag = ColorsTag;
  // A refusal reopens the menu once, on Exit/Save, and the flag is reset so the next choice is
  // judged normally. On Esc, runMenuKeptOpenBy returns at once without asking this predicate.
  runMenuKeptOpenBy(menu, [&refused](int tag) {
    if (std::exchange(refused, false)) return true;
    return tag != ExitSaveTag && tag != QuitTag;
  });
  return end;
}

}  // namespace pakconf
