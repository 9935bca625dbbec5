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

namespace {

enum OptionTag {
  ColorsTag = 1, ScreenSizeTag, DirectoriesTag, ArchiverTag, UnarchiverTag, PresetsTag,
  BeepsTag, TogglesTag, ExitSaveTag, QuitTag
};

}  // namespace

OptionsEnd optionsMenu() {
  OptionsEnd end = OptionsEnd::Quit;
  bool refused = false;  // Exit/Save refused to cut a directory
  kit::Menu menu = pulldownMenu(1, 1, 12, 20);
  menu.title = "[Options]";
  menu.textOffset = 0;  // the item texts begin with their own blank
  menu.titlePos = kit::TitlePos::Left;
  menu.items = {
      pulldownItem(0, " Colors", 'C', ColorsTag, colorSetMenu),
      pulldownItem(1, " Screen Size", 'S', ScreenSizeTag, screenSizeMenu),
      pulldownItem(2, " Directories", 'D', DirectoriesTag, directoryMenu),
      pulldownItem(3, " Archiver", 'A', ArchiverTag, editArchiverName),
      pulldownItem(4, " Unarchiver", 'U', UnarchiverTag, editUnarchiverName),
      pulldownItem(5, " Preset Strings", 'P', PresetsTag, editPresetStrings),
      pulldownItem(6, " Beeps", 'B', BeepsTag, beepMenu),
      pulldownItem(7, " Toggles", 'T', TogglesTag, settingsTogglesMenu),
      pulldownItem(8, " Exit/Save", 'E', ExitSaveTag,
                   [&end, &refused] {
                     // A directory the file cannot hold whole is not cut: the user
                     // shortens it first, and the menu stays open for that.
                     if (const std::string_view tooLong = overlongDirectory(programSettings); !tooLong.empty()) {
                       showError(tooLong);
                       refused = true;
                       return;
                     }
                     if (saveSettings()) {
                       messagePopup(settingsWrittenNotice);
                       end = OptionsEnd::Saved;
                     } else {
                       showError(settingsCreateError);
                       end = OptionsEnd::SaveFailed;
                     }
                   }),
      pulldownItem(9, " Quit/No Save", 'Q', QuitTag),
  };
  menu.initialTag = ColorsTag;
  runMenuKeptOpenBy(menu, [&refused](int tag) {
    if (std::exchange(refused, false)) return true;
    return tag != ExitSaveTag && tag != QuitTag;
  });
  return end;
}
