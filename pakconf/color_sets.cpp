#include "pakconf/color_sets.h"

#include "common/menus.h"
#include "common/popup.h"
#include "common/settings.h"
#include "kit/video.h"
#include "pakconf/color_groups.h"
#include "pakconf/menu_items.h"

namespace pakconf {

namespace {

constexpr common::ColorTable clatterMonksColors = {
    0x6A, 0x6D, 0x5A, 0x41, 0x53, 0x54, 0x31,  // main menu and screen
    0x2F, 0x2A,                                // status messages
    0x08,                                      // shadow
    0x68, 0x6F, 0x6A,                          // settings window
    0x5A, 0x5E, 0x5C, 0x57, 0x7F,              // pull-down menus
    0x7C, 0x7B,                                // misc input
    0x28, 0x25,                                // arcname input
    0x62, 0x5E,                                // input file window
    0x5E, 0x5F, 0x70,                          // string input window
    0x12, 0x1A, 0x4E,                          // output file window
    0x50, 0x5A, 0x7C,                          // message selection
    0x60, 0x7A, 0x75,                          // message viewing
    0x5C, 0x5A,                                // verify window
    0x5D,                                      // selection title
    0x2E, 0x2F,                                // message help
    0x4F, 0x4E,                                // error messages
    0x6A,                                      // input file text
};

enum SetTag { StandardTag = 1, MonochromeTag, ClatterMonksTag, MarrowTag };

}  // namespace

void setMonochromeColors() {
  common::setStandardColors();
  for (auto& color : common::programSettings.colors)
    color = kit::monoAttr(static_cast<std::uint8_t>(color & 0xFF));
}

void setClatterMonksColors() { common::programSettings.colors = clatterMonksColors; }

void colorSetMenu() {
  kit::Menu menu = common::pulldownMenu(3, 22, 8, 39);
  menu.textOffset = 0;  // the item texts begin with their own blank
  menu.items = {
      common::pulldownItem(0, " Standard", 'S', StandardTag),
      common::pulldownItem(1, " Monochrome", 'M', MonochromeTag),
      common::pulldownItem(2, " ClatterMonks", 'C', ClatterMonksTag),
      common::pulldownItem(3, " Marrow!", 'A', MarrowTag, editColorGroups),
  };
  menu.initialTag = StandardTag;
  // The messages come after the menu has closed.
  switch (runMenuKeptOpenBy(menu, [](int tag) { return tag == MarrowTag; })) {
    case StandardTag:
      common::setStandardColors();
      common::messagePopup("Standard Colors Set");
      break;
    case MonochromeTag:
      setMonochromeColors();
      common::messagePopup("Monochrome Colors Set");
      break;
    case ClatterMonksTag:
      setClatterMonksColors();
      common::messagePopup("ClatterMonk Colors Set");
      common::messagePopup("(You'd better have a strong stomach!!)");
      break;
    default:
      break;
  }
}

}  // namespace pakconf
