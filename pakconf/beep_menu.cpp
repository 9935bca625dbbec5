#include "common/menus.h"
#include "common/popups.h"
#include "common/settings.h"
#include "pakconf/menu_items.h"
#include "pakconf/settings_editors.h"

namespace pakconf {

void beepMenu() {
  // Each level is sounded once as its sample: the sound paksift makes at that level.
  auto setLevel = [](std::int16_t level) {
    return [level] {
      common::programSettings.beepLevel = level;
      common::completionBeep();
    };
  };
  kit::Menu menu = common::pulldownMenu(6, 22, 11, 37);
  menu.textOffset = 0;  // the item texts begin with their own blank
  menu.items = {
      common::pulldownItem(0, " None", 'N', 1, setLevel(common::BeepNone)),
      common::pulldownItem(1, " Polite", 'P', 2, setLevel(common::BeepPolite)),
      common::pulldownItem(2, " Moderate", 'M', 3, setLevel(common::BeepModerate)),
      common::pulldownItem(3, " Clattermonks", 'C', 4, setLevel(common::BeepClattermonks)),
  };
  menu.initialTag = 1;
  kit::runMenu(menu);
}

}  // namespace pakconf
