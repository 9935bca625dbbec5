/*
 * Builds and runs the top menu bar: six items on row 0, with each item's help text on row 1. The
 * bar is a local of runMainMenu, and mainBar points at it only while it runs. Through that pointer
 * setOutputMethodEnabled can grey out or restore "Output Method" and redraw it at once. Otherwise
 * the flag is only remembered for the next buildMainMenu. After the Search Options and QwkSets
 * pull-downs, that item is re-enabled exactly when filterMode is 0. Every item's action goes
 * through runBarAction, so an early exit requested by any action also closes the bar.
 */
#include "paksift/frame/main_menu.h"

#include <string>

#include "common/settings.h"
#include "kit/window.h"
#include "paksift/frame/toggles.h"
#include "paksift/packets/packet_menu.h"
#include "paksift/qwksets/qwkset_menus.h"
#include "paksift/search/output_menus.h"
#include "paksift/search/scan.h"
#include "paksift/search/search_menus.h"
#include "paksift/state/program_state.h"
#include "paksift/state/search_settings.h"
#include "paksift/state/settings_panel.h"

namespace paksift::frame {

namespace {

// Read by buildMainMenu, so a bar built later starts with the item in the last state set;
// resetMainMenu puts it back to true.
bool outputMethodOn = true;
// The bar while runMainMenu runs.
kit::Menu* mainBar = nullptr;

// Runs a bar item's action; when the action asked the run to end early the bar ends
// too, so that the shutdown runs.
void runBarAction(void (*action)()) {
  action();
  if (state::earlyExitStatus != 0 && mainBar != nullptr) mainBar->staysOpen = false;
}

// Every item sits on row 0 at the given column. A non-null handler is wrapped so that the
// early-exit check follows it; panelBefore makes the settings panel show before the item's
// pull-down.
kit::MenuItem barItem(int col, std::string text, char quickKey, int tag, bool pulldown,
                      void (*handler)(), std::string help, bool panelBefore) {
  kit::MenuItem item;
  item.row = 0;
  item.col = col;
  item.text = std::move(text);
  item.quickKey = quickKey;
  item.tag = tag;
  item.opensPulldown = pulldown;
  // Only a plain function pointer is captured, so the copied item needs no other state.
  if (handler != nullptr) item.handler = [handler] { runBarAction(handler); };
  item.help = std::move(help);
  if (panelBefore) item.before = state::showSettingsPanel;
  return item;
}

// A search definition from these pull-downs may be a nitwit filter: "Output Method"
// is open exactly while none is defined.
void runSearchOptionsMenu() {
  search::searchOptionsMenu();
  setOutputMethodEnabled(state::searchSettings.filterMode == 0);
}
void runQwkSetsMenu() {
  qwksets::qwkSetsMenu();
  setOutputMethodEnabled(state::searchSettings.filterMode == 0);
}

}  // namespace

kit::Menu buildMainMenu() {
  kit::Menu menu;
  menu.top = 0;
  menu.left = 0;
  menu.bottom = 1;
  menu.right = 79;
  menu.borderStyle = kit::BorderNone;
  menu.borderAttr = common::colorOf(common::MainMenuText);
  menu.insideAttr = common::colorOf(common::MainMenuText);
  menu.kind = kit::MenuKind::Bar;
  menu.items = {
      barItem(2, "Input Packet", 'I', TagInputPacket, true, packets::inputPacketMenu,
              "  Select the Input Packet to Scan", true),
      barItem(18, "Search Options", 'S', TagSearchOptions, true, runSearchOptionsMenu,
              "  Define the Search Options", true),
      barItem(35, "Output Method", 'O', TagOutputMethod, true, search::outputMethodMenu,
              "  Output to Screen, Ascii, Conference, or Printer", true),
      barItem(52, "Toggles", 'T', TagToggles, true, togglesMenu, "  Toggle PAKSIFT options", true),
      barItem(63, "QwkSets", 'Q', TagQwkSets, true, runQwkSetsMenu, "  Define Batch PAKSIFT Sets",
              false),
      barItem(
          75, "Go!", 'G', TagGo, false, [] { search::scanPacket(); }, "  Begin Search", false),
  };
  // The indexes follow the order of the list above: 0 is Input Packet and 2 is Output Method, so
  // reordering the items breaks these two lines.
  menu.items[0].disabled = state::bypassUnpack != 0;
  menu.items[2].disabled = !outputMethodOn;
  menu.initialTag = TagInputPacket;
  menu.textAttr = common::colorOf(common::MainMenuText);
  menu.quickAttr = common::colorOf(common::MainSelectChar);
  menu.disabledAttr = common::colorOf(common::MainNonselectable);
  menu.barAttr = common::colorOf(common::MainSelectBar);
  // The bar keeps running after each action until Esc, or until runBarAction clears this flag.
  menu.staysOpen = true;
  // Rows 0 to 1 are the bar's whole area: the items are on row 0 and the help line below them.
  menu.helpRow = 1;
  menu.helpCol = 0;
  menu.helpAttr = common::colorOf(common::MainHelpText);
  return menu;
}

void runMainMenu() {
  kit::Menu menu = buildMainMenu();
  // The Forget destructor clears mainBar on every way out, including an exception from runMenu.
  // Without it, setOutputMethodEnabled could write into a destroyed menu.
  mainBar = &menu;
  struct Forget {
    ~Forget() { mainBar = nullptr; }
  } forget;
  kit::runMenu(menu);
}

// The flag always changes; the redraw happens only while a bar is running and the item is found.
void setOutputMethodEnabled(bool enabled) {
  outputMethodOn = enabled;
  if (mainBar == nullptr) return;
  if (kit::MenuItem* item = kit::findMenuItem(*mainBar, TagOutputMethod)) {
    item->disabled = !enabled;
    kit::redrawMenuItem(*mainBar, TagOutputMethod);
  }
}

bool outputMethodEnabled() { return outputMethodOn; }

// Drops the pointer without touching the menu it pointed to.
void resetMainMenu() {
  outputMethodOn = true;
  mainBar = nullptr;
}

}  // namespace paksift::frame
