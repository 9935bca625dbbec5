// Bar and pull-down menus.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/window.h"

namespace kit {

struct MenuItem {
  int row = 0, col = 0;         // inside the menu window
  std::string text;
  char quickKey = 0;            // its first occurrence in text is drawn in quickAttr
  int tag = 0;
  bool opensPulldown = false;   // Down runs it too (bar menus)
  std::function<void()> handler;  // runs when chosen
  std::string help;             // shown on the help line while the bar is on the item
  std::function<void()> before; // runs every time the bar comes to rest on the item
  bool disabled = false;        // drawn in disabledAttr; bar and quick key skip it
};

enum class MenuKind { Bar, Pulldown };

struct Menu {
  int top = 0, left = 0, bottom = 0, right = 0;
  int borderStyle = BorderNone;
  std::uint8_t borderAttr = 0x07, insideAttr = 0x07;
  std::string title;
  TitlePos titlePos = TitlePos::Center;
  bool shadow = false;
  std::uint8_t shadowAttr = 0x08;
  MenuKind kind = MenuKind::Pulldown;
  std::vector<MenuItem> items;
  int initialTag = 0;             // bar starts here (or on the first enabled item)
  int barWidth = 0;               // 0: as wide as the item text
  int textOffset = 0;             // item text starts this many columns into the bar
  std::uint8_t textAttr = 0x07, quickAttr = 0x0F, disabledAttr = 0x07, barAttr = 0x70;
  bool staysOpen = false;         // after a handler ran: go on (true) or return (false)
  // Help line: drawn at (helpRow, helpCol) of the screen in helpAttr, the rest of the
  // row cleared; helpRow < 0 means none.
  int helpRow = -1, helpCol = 0;
  std::uint8_t helpAttr = 0x07;

  // Filled while the menu runs.
  int currentTag = 0;
};

// Run a menu until Esc (returns -1) or, for a menu that does not stay open, until an
// item was chosen (returns its tag, after its handler ran). Left/Right move a bar menu,
// Up/Down a pull-down; Home/End go to the first and last item; Enter chooses; quick
// keys (either case) move to their item and choose it. Mouse: left button chooses the
// item under the pointer, right button is Esc.
int runMenu(Menu& menu);

// Redraw an item of the running menu after its text or flag changed (handlers call it).
void redrawMenuItem(Menu& menu, int tag);
MenuItem* findMenuItem(Menu& menu, int tag);

// Forgets every running menu (tests start clean).
void resetMenus();

}  // namespace kit
