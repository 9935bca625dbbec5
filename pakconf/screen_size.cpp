#include "common/menus.h"
#include "common/settings.h"
#include "pakconf/menu_items.h"
#include "pakconf/settings_editors.h"

namespace pakconf {

void screenSizeMenu() {
  // Only paksift's screen changes; pakconf keeps the one it started in.
  auto setLastRow = [](std::int16_t row) {
    return [row] { common::programSettings.screenLastRow = row; };
  };
  kit::Menu menu = common::pulldownMenu(3, 22, 7, 36);
  menu.textOffset = 0;  // the item texts begin with their own blank
  menu.items = {
      common::pulldownItem(0, "  25 Lines", '2', 25, setLastRow(24)),
      common::pulldownItem(1, "  43 Lines", '4', 43, setLastRow(42)),
      common::pulldownItem(2, "  50 Lines", '5', 50, setLastRow(49)),
  };
  menu.initialTag = 25;
  kit::runMenu(menu);
}

}  // namespace pakconf
