/*
 * Builds pull-down menus and their items with the shared border, colours and layout. Each colour
 * is read from the settings at the time of the call.
 */
#include "common/menus.h"

#include "common/settings.h"
#include "kit/window.h"

namespace common {

kit::Menu pulldownMenu(int top, int left, int bottom, int right) {
  kit::Menu menu;
  menu.top = top;
  menu.left = left;
  menu.bottom = bottom;
  menu.right = right;
  menu.borderStyle = kit::BorderDoubleHorz;
  menu.borderAttr = colorOf(PulldownBorder);
  menu.insideAttr = colorOf(PulldownMenuText);
  menu.kind = kit::MenuKind::Pulldown;
  // The bar spans the inside between the two border columns: a menu from column 10 to column 30
  // gets a bar 19 wide.
  menu.barWidth = right - left - 1;
  menu.textOffset = 1;
  menu.textAttr = colorOf(PulldownMenuText);
  menu.quickAttr = colorOf(PulldownSelectChar);
  menu.disabledAttr = colorOf(PulldownNonselectable);
  menu.barAttr = colorOf(PulldownSelectBar);
  return menu;
}

// The text and handler are moved into the item; the handler may be empty.
kit::MenuItem pulldownItem(int row, std::string text, char quickKey, int tag,
                           std::function<void()> handler) {
  kit::MenuItem item;
  item.row = row;
  item.text = std::move(text);
  item.quickKey = quickKey;
  item.tag = tag;
  item.handler = std::move(handler);
  return item;
}

}  // namespace common
