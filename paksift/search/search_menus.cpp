#include "paksift/search/search_menus.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/menus.h"
#include "common/settings.h"
#include "kit/form.h"
#include "kit/menu.h"
#include "kit/picklist.h"
#include "kit/video.h"
#include "kit/window.h"
#include "common/popups.h"
#include "paksift/state/program_state.h"
#include "paksift/packets/conference_table.h"
#include "paksift/state/search_settings.h"
#include "paksift/state/settings_panel.h"

int lastPick1 = 1, lastPick2 = 1;

namespace {

constexpr int singleTag = 10, multipleTag = 11, filterTag = 12;
constexpr int fieldTagBase = 50;
constexpr int andTag = 20, orTag = 21;
constexpr std::size_t maxTypedString = 45;
constexpr std::size_t maxSearchString = 49;
constexpr int maxListSlots = 10;

bool negated(const std::string& text) { return !text.empty() && text[0] == '!'; }

// negationMode from the leading "!" of the strings, after string `which` was set.
void setNegationMode(int which) {
  SearchSettings& s = searchSettings;
  if (which == 1)
    s.negationMode = singleNegationMode(negated(s.searchString1));
  else
    s.negationMode = multipleNegationMode(negated(s.searchString1), negated(s.searchString2));
}

std::string& stringOf(int which) {
  return which == 1 ? searchSettings.searchString1 : searchSettings.searchString2;
}
int& lastPickOf(int which) { return which == 1 ? lastPick1 : lastPick2; }

// The slots in use, whatever count the settings file gave.
int stringCount() { return std::clamp<int>(programSettings.searchStringCount, 1, maxListSlots); }

// A conference name as a search string; a conference never counts as negated.
int pickConference(int which) {
  if (inputPacket.empty()) {
    nastyGram("You must define an input packet!");
    return -1;
  }
  if (!hasConferences()) {
    nastyGram("This packet lists no conferences!");
    return -1;
  }
  const std::vector<std::string> names = conferenceNames();
  kit::PickList list;
  list.top = 2;
  list.left = 24;
  list.bottom = programSettings.screenLastRow - 3;
  list.borderStyle = kit::BorderSingle;
  list.borderAttr = colorOf(StringInputBorder);
  list.textAttr = colorOf(StringInputText);
  list.barAttr = colorOf(StringInputSelectBar);
  list.onOpen = [] { kit::setTitle("[Conf]", kit::TitlePos::Center, colorOf(StringInputBorder)); };
  const int chosen = kit::pickList(list, names);
  if (chosen < 0) return -1;
  stringOf(which) = names[static_cast<std::size_t>(chosen)].substr(0, maxSearchString);
  if (which == 1)
    searchSettings.negationMode = NegationSingle;
  else
    searchSettings.negationMode = multipleNegationMode(negated(searchSettings.searchString1), false);
  return chosen;
}

// The string list with its help line; the chosen slot or -1.
int pickListedString(int which) {
  auto& slots = programSettings.searchStringList;
  const int count = stringCount();
  kit::WindowHandle help =
      kit::openWindow(1, 0, 1, 79, kit::BorderNone, colorOf(MainHelpText), colorOf(MainHelpText));
  if (help != 0) {
    const std::uint8_t attr = colorOf(MainHelpText);
    kit::writeAt(0, 0, attr, " Select the ");
    kit::writeAt(0, 12, attr | 0x80, "empty line");
    kit::writeAt(0, 22, attr, which == 1 ? " to define new search string #1" : " to define new search string #2");
  }
  const int top = which == 1 ? 2 : 12;
  kit::PickList list;
  list.top = top;
  list.left = 24;
  list.bottom = top + count + 1;
  list.borderStyle = kit::BorderSingle;
  list.borderAttr = colorOf(StringInputBorder);
  list.textAttr = colorOf(StringInputText);
  list.barAttr = colorOf(StringInputSelectBar);
  list.initial = std::clamp(lastPickOf(which), 0, count - 1);
  list.onOpen = [] { kit::setTitle("Strings\xC4", kit::TitlePos::Center, colorOf(StringInputBorder)); };
  const std::vector<std::string> lines(slots.begin(), slots.begin() + count);
  const int chosen = kit::pickList(list, lines);
  if (help != 0 && kit::windowOpen(help)) kit::closeWindow(help);
  return chosen;
}

// The entry of a new string; 0 when one was typed, -1 on Esc or an empty line.
int typeNewString(int which) {
  lastPickOf(which) = 1;
  const int top = which == 1 ? 3 : 13;
  const kit::WindowHandle window = kit::openWindow(top, 23, top + 2, 75, kit::BorderSingle,
                                                   colorOf(MiscInputBorder), colorOf(MiscInputText));
  if (window == 0) return -1;
  kit::addShadow(colorOf(Shadow));
  kit::setTitle(which == 1 ? "\xB4" "Enter New Search String #1\xC3" : "\xB4" "Enter New Search String #2\xC3",
                kit::TitlePos::Center, colorOf(MiscInputBorder));
  kit::putBorderText("! = NOT", 1, 2, colorOf(MiscInputBorder));
  kit::clearWindow();
  kit::gotoXY(0, 1);
  std::string line;
  const bool typed = kit::readLine(line, static_cast<int>(maxTypedString), kit::CharClass::Printable,
                                   colorOf(MiscInputText)) == 0 &&
                     !line.empty();
  kit::hideCursor();
  kit::closeWindow(window);
  if (!typed) return -1;

  auto& slots = programSettings.searchStringList;
  int count = stringCount();
  if (count < maxListSlots) ++count;
  programSettings.searchStringCount = static_cast<std::int16_t>(count);
  // Newest first: the others move down one slot, the last one drops off a full list.
  for (int i = count - 1; i > 1; --i) slots[static_cast<std::size_t>(i)] = slots[static_cast<std::size_t>(i - 1)];
  slots[1] = line;
  stringOf(which) = line;
  setNegationMode(which);
  return 0;
}

}  // namespace

void resetSearchMenus() {
  lastPick1 = 1;
  lastPick2 = 1;
}

int chooseSearchField(int which) {
  const int top = which == 1 ? 2 : 12;
  kit::Menu menu = pulldownMenu(top, 20, top + 7, 39);
  menu.title = "Search Field";
  menu.titlePos = kit::TitlePos::Center;
  menu.items = {
      pulldownItem(0, " Entire Message", 'E', fieldTagBase + FieldEntireMessage),
      pulldownItem(1, "       To", 'T', fieldTagBase + FieldTo),
      pulldownItem(2, "      From", 'F', fieldTagBase + FieldFrom),
      pulldownItem(3, "     Subject", 'S', fieldTagBase + FieldSubject),
      pulldownItem(4, "   Conference", 'C', fieldTagBase + FieldConference),
      pulldownItem(5, "  Message Body", 'M', fieldTagBase + FieldMessageBody),
  };
  menu.initialTag = fieldTagBase + FieldEntireMessage;
  const int tag = kit::runMenu(menu);
  if (tag < 0) return -1;
  (which == 1 ? searchSettings.searchField1 : searchSettings.searchField2) =
      static_cast<std::int16_t>(tag - fieldTagBase);
  return tag;
}

int defineSearchString(int which) {
  const int field = which == 1 ? searchSettings.searchField1 : searchSettings.searchField2;
  if (field == FieldConference) return pickConference(which);

  auto& slots = programSettings.searchStringList;
  slots[0] = std::string(14, ' ');
  const int slot = stringCount() == 1 ? 0 : pickListedString(which);
  if (slot < 0) return -1;
  if (slot == 0) return typeNewString(which);
  lastPickOf(which) = slot;
  stringOf(which) = slots[static_cast<std::size_t>(slot)].substr(0, maxSearchString);
  setNegationMode(which);
  return slot;
}

int chooseLogic() {
  kit::Menu menu = pulldownMenu(9, 10, 12, 24);
  menu.title = "LOGIC";
  menu.titlePos = kit::TitlePos::Center;
  // Neither text holds the quick key X: the items are reached with the cursor keys.
  menu.items = {pulldownItem(0, "    AND", 'X', andTag), pulldownItem(1, "    OR", 'X', orTag)};
  menu.initialTag = andTag;
  const int tag = kit::runMenu(menu);
  if (tag == andTag) searchSettings.logic = LogicAnd;
  if (tag == orTag) searchSettings.logic = LogicOr;
  return tag;
}

void searchOptionsMenu() {
  kit::Menu menu = pulldownMenu(1, 18, 5, 36);
  auto sequence = [](std::initializer_list<int (*)()> steps, std::int16_t filter) {
    for (auto step : steps)
      if (step() < 0) return;
    searchSettings.filterMode = filter;
    showSettingsPanel();
  };
  menu.items = {
      pulldownItem(0, "Single Search", 'S', singleTag),
      pulldownItem(1, "Multiple Search", 'M', multipleTag),
      pulldownItem(2, "Filter Nitwits", 'F', filterTag),
  };
  menu.items[0].handler = [&] {
    sequence({[] { return chooseSearchField(1); }, [] { return defineSearchString(1); }}, 0);
  };
  menu.items[1].handler = [&] {
    sequence({[] { return chooseSearchField(1); }, [] { return defineSearchString(1); }, chooseLogic,
              [] { return chooseSearchField(2); }, [] { return defineSearchString(2); }},
             0);
  };
  menu.items[2].handler = [&] {
    sequence({[] { return chooseSearchField(1); }, [] { return defineSearchString(1); }}, 1);
  };
  menu.initialTag = singleTag;
  kit::runMenu(menu);
}
