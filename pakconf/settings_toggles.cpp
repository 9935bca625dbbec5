/*
 * Shows two on/off settings in a pull-down that stays open. Choosing an item flips its setting and
 * rewrites that item's text in place through rewrite, which finds the item by tag and redraws it.
 */
#include <string>

#include "common/menus.h"
#include "common/settings.h"
#include "pakconf/menu_items.h"
#include "pakconf/settings_editors.h"

namespace pakconf {

namespace {

enum ToggleTag { CaseTag = 1, SwapTag };

// Each of the four texts is 24 characters long, so a rewritten item covers the old one exactly.
std::string caseText() {
  return common::programSettings.caseInsensitive == 1 ? "Case Insensitive        "
                                                      : "Case Sensitive          ";
}
std::string swapText() {
  return common::programSettings.swapOnShell == 1 ? "Swap on Shell         ON"
                                                  : "Swap on Shell        OFF";
}

// Any value other than 1 counts as off: 1 gives 0, while 0 or 7 give 1.
std::int16_t flipped(std::int16_t value) { return value == 1 ? 0 : 1; }

}  // namespace

void settingsTogglesMenu() {
  kit::Menu menu = common::pulldownMenu(1, 40, 4, 67);
  // Captures menu by reference, and the handlers capture rewrite by reference, so both are used
  // only while runMenu runs in this frame.
  auto rewrite = [&menu](int tag, std::string text) {
    if (kit::MenuItem* item = kit::findMenuItem(menu, tag)) {
      item->text = std::move(text);
      kit::redrawMenuItem(menu, tag);
    }
  };
  menu.items = {
      common::pulldownItem(0, caseText(), 'C', CaseTag,
                           [&rewrite] {
                             common::programSettings.caseInsensitive =
                                 flipped(common::programSettings.caseInsensitive);
                             rewrite(CaseTag, caseText());
                           }),
      common::pulldownItem(1, swapText(), 'S', SwapTag,
                           [&rewrite] {
                             common::programSettings.swapOnShell =
                                 flipped(common::programSettings.swapOnShell);
                             rewrite(SwapTag, swapText());
                           }),
  };
  menu.initialTag = CaseTag;
  menu.staysOpen = true;
  kit::runMenu(menu);
}

}  // namespace pakconf
