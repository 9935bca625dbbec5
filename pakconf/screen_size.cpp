#include "common/menus.h"
#include "common/settings.h"
#include "pakconf/menu_items.h"
#include "pakconf/settings_editors.h"

void screenSizeMenu() {
  // Only paksift's screen changes; pakconf keeps the one it started in.
  auto setLastRow = [](std::int16_t row) { return [row] { programSettings.screenLastRow = row; }; };
  kit::Menu menu = pulldownMenu(3, 22, 7, 36);
  menu.textOffset = 0;  // the item texts begin with their own blank
  menu.items = {
      pulldownItem(0, "  25 Lines", '2', 25, setLastRow(24)),
      pulldownItem(1, "  43 Lines", '4', 43, setLastRow(42)),
      pulldownItem(2, "  50 Lines", '5', 50, setLastRow(49)),
  };
  menu.initialTag = 25;
  kit::runMenu(menu);
}
