/*
 * Builds the "Search Options" pull-down and the dialogs that define a search into
 * state::searchSettings. searchOptionsMenu chains steps (field, string, logic); each step returns
 * empty on Esc, and the chain stops there, keeping whatever the earlier steps already stored.
 * defineSearchString takes the string from one of three places, chosen by the field: the
 * conference list, the string list (whose slot 0 is a blank "new string" line), or a typed line. A
 * typed line is pushed into slot 1 of programSettings.searchStringList. lastPick1 and lastPick2
 * carry the list position from one call to the next.
 */
#include "paksift/search/search_menus.h"

#include <algorithm>
#include <iterator>
#include <optional>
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

namespace paksift::search {

// Both start at 1, the first stored string, because slot 0 is the blank line that leads to typing
// a new string.
int lastPick1 = 1, lastPick2 = 1;

namespace {

// runMenu returns the tag of the chosen item, so these values are only compared with the menu's
// result.
constexpr int singleTag = 10, multipleTag = 11, filterTag = 12;
constexpr int andTag = 20, orTag = 21;
// A typed line is limited to 45 bytes, while strings taken from the list or a conference name are
// cut to 49, the settings' maximum.
constexpr std::size_t maxTypedString = 45;
constexpr std::size_t maxSearchString = 49;
// Slot 0 (the blank entry line) plus up to nine stored strings.
constexpr int maxListSlots = 10;

// An empty string never counts as negated, so text[0] is only read when it exists.
bool negated(const std::string& text) { return !text.empty() && text[0] == '!'; }

// negationMode from the leading "!" of the strings, after string `which` was set.
void setNegationMode(int which) {
  // Setting string #1 always yields a single-search code (0 or 1), and setting string #2 yields a
  // multiple code; for example "!foo" and "bar" give 2 + 0 + 2 = 4, NegationFirstNot.
  state::SearchSettings& s = state::searchSettings;
  if (which == 1)
    s.negationMode = state::singleNegationMode(negated(s.searchString1));
  else
    s.negationMode = state::multipleNegationMode(negated(s.searchString1), negated(s.searchString2));
}

// Returns a reference, so callers assign straight into searchSettings.
std::string& stringOf(int which) {
  return which == 1 ? state::searchSettings.searchString1 : state::searchSettings.searchString2;
}
int& lastPickOf(int which) { return which == 1 ? lastPick1 : lastPick2; }

// The slots in use, whatever count the settings file gave.
int stringCount() { return std::clamp<int>(common::programSettings.searchStringCount, 1, maxListSlots); }

// A conference name as a search string; a conference never counts as negated.
std::optional<StringChoice> pickConference(int which) {
  // The packet is checked first, since the conference table comes from it.
  if (state::inputPacket.empty()) {
    common::nastyGram("You must define an input packet!");
    return std::nullopt;
  }
  if (!packets::hasConferences()) {
    common::nastyGram("This packet lists no conferences!");
    return std::nullopt;
  }
  const std::vector<std::string> names = packets::conferenceNames();
  kit::PickList list;
  list.top = 2;
  list.left = 24;
  list.bottom = common::programSettings.screenLastRow - 3;
  list.borderStyle = kit::BorderSingle;
  list.borderAttr = common::colorOf(common::StringInputBorder);
  list.textAttr = common::colorOf(common::StringInputText);
  list.barAttr = common::colorOf(common::StringInputSelectBar);
  list.onOpen = [] {
    kit::setTitle("[Conf]", kit::TitlePos::Center, common::colorOf(common::StringInputBorder));
  };
  const int chosen = kit::pickList(list, names);
  // A negative result is Esc; otherwise it indexes names.
  if (chosen < 0) return std::nullopt;
  stringOf(which) = names[static_cast<std::size_t>(chosen)].substr(0, maxSearchString);
  // A conference never carries "!": as string #2 only string #1's "!" counts, so "!x" plus a
  // conference gives code 4.
  if (which == 1)
    state::searchSettings.negationMode = state::NegationSingle;
  else
    state::searchSettings.negationMode =
        state::multipleNegationMode(negated(state::searchSettings.searchString1), false);
  return StringChoice{StringChoice::Source::Conference, chosen};
}

// The string list with its help line; the chosen slot or -1.
int pickListedString(int which) {
  auto& slots = common::programSettings.searchStringList;
  const int count = stringCount();
  // The help row spans the full width of row 1; if the window cannot open (handle 0) the list
  // still runs without it.
  kit::WindowHandle help =
      kit::openWindow(1, 0, 1, 79, kit::BorderNone, common::colorOf(common::MainHelpText),
                      common::colorOf(common::MainHelpText));
  if (help != 0) {
    const std::uint8_t attr = common::colorOf(common::MainHelpText);
    kit::writeAt(0, 0, attr, " Select the ");
    // The words "empty line" are written with the attribute's top bit set, apart from the rest of
    // the line.
    kit::writeAt(0, 12, attr | 0x80, "empty line");
    kit::writeAt(0, 22, attr, which == 1 ? " to define new search string #1" : " to define new search string #2");
  }
  // String #1's list starts at row 2 and string #2's at row 12; the bottom adds two border rows,
  // so 10 slots from row 2 end at row 13.
  const int top = which == 1 ? 2 : 12;
  kit::PickList list;
  list.top = top;
  list.left = 24;
  list.bottom = top + count + 1;
  list.borderStyle = kit::BorderSingle;
  list.borderAttr = common::colorOf(common::StringInputBorder);
  list.textAttr = common::colorOf(common::StringInputText);
  list.barAttr = common::colorOf(common::StringInputSelectBar);
  // lastPick may point past a list that has since shrunk, so it is clamped into 0..count-1.
  list.initial = std::clamp(lastPickOf(which), 0, count - 1);
  list.onOpen = [] {
    kit::setTitle("Strings\xC4", kit::TitlePos::Center, common::colorOf(common::StringInputBorder));
  };
  const std::vector<std::string> lines(slots.begin(), slots.begin() + count);
  const int chosen = kit::pickList(list, lines);
  // The window is closed only if it is still open.
  if (help != 0 && kit::windowOpen(help)) kit::closeWindow(help);
  return chosen;
}

// The entry of a new string; false on Esc or an empty line.
bool typeNewString(int which) {
  // The next list opens on slot 1, where the new string lands.
  lastPickOf(which) = 1;
  const int top = which == 1 ? 3 : 13;
  const kit::WindowHandle window =
      kit::openWindow(top, 23, top + 2, 75, kit::BorderSingle, common::colorOf(common::MiscInputBorder),
                      common::colorOf(common::MiscInputText));
  // A window that cannot open is treated the same as Esc.
  if (window == 0) return false;
  kit::addShadow(common::colorOf(common::Shadow));
  kit::setTitle(which == 1 ? "\xB4"
                             "Enter New Search String #1\xC3"
                           : "\xB4"
                             "Enter New Search String #2\xC3",
                kit::TitlePos::Center, common::colorOf(common::MiscInputBorder));
  kit::putBorderText("! = NOT", 1, 2, common::colorOf(common::MiscInputBorder));
  kit::clearWindow();
  kit::gotoXY(0, 1);
  std::string line;
  // A non-zero result from readLine or an empty line both count as a cancel, and the list is left
  // unchanged.
  const bool typed = kit::readLine(line, static_cast<int>(maxTypedString), kit::CharClass::Printable,
                                   common::colorOf(common::MiscInputText)) == 0 &&
                     !line.empty();
  kit::hideCursor();
  kit::closeWindow(window);
  if (!typed) return false;

  auto& slots = common::programSettings.searchStringList;
  int count = stringCount();
  if (count < maxListSlots) ++count;
  // The count grows by one until 10. From count 4, slots 3, 2 and 1 move to 4, 3 and 2, and the
  // new line takes slot 1. At 10 the old slot 9 is overwritten.
  common::programSettings.searchStringCount = static_cast<std::int16_t>(count);
  // Newest first: the others move down one slot, the last one drops off a full list.
  for (int i = count - 1; i > 1; --i) slots[static_cast<std::size_t>(i)] = slots[static_cast<std::size_t>(i - 1)];
  slots[1] = line;
  // No cut to 49 is needed here because a typed line is at most 45 bytes.
  stringOf(which) = line;
  setNegationMode(which);
  return true;
}

}  // namespace

void resetSearchMenus() {
  lastPick1 = 1;
  lastPick2 = 1;
}

std::optional<state::SearchField> chooseSearchField(int which) {
  // The menu order is not the order of the codes: Conference comes before Message Body.
  struct Item {
    const char* text;
    char key;
    state::SearchField field;
  };
  static constexpr Item items[] = {
      {" Entire Message", 'E', state::FieldEntireMessage},
      {"       To", 'T', state::FieldTo},
      {"      From", 'F', state::FieldFrom},
      {"     Subject", 'S', state::FieldSubject},
      {"   Conference", 'C', state::FieldConference},
      {"  Message Body", 'M', state::FieldMessageBody},
  };
  const int top = which == 1 ? 2 : 12;
  // The menu's rows top..top+7 hold the six items plus the two border rows.
  kit::Menu menu = common::pulldownMenu(top, 20, top + 7, 39);
  menu.title = "Search Field";
  menu.titlePos = kit::TitlePos::Center;
  // An item's tag is its place in the list.
  for (int i = 0; i < static_cast<int>(std::size(items)); ++i)
    menu.items.push_back(common::pulldownItem(i, items[i].text, items[i].key, i));
  // The menu always opens on Entire Message, whatever field was chosen before.
  menu.initialTag = 0;
  const int tag = kit::runMenu(menu);
  // Esc (a negative tag) or any unknown tag leaves the field unchanged.
  if (tag < 0 || tag >= static_cast<int>(std::size(items))) return std::nullopt;
  // The index maps to a field code, so menu item 4 (Conference) stores FieldConference, which is
  // 5.
  const state::SearchField field = items[tag].field;
  (which == 1 ? state::searchSettings.searchField1 : state::searchSettings.searchField2) = field;
  return field;
}

std::optional<StringChoice> defineSearchString(int which) {
  const int field = which == 1 ? state::searchSettings.searchField1 : state::searchSettings.searchField2;
  // A conference field skips the string list entirely.
  if (field == state::FieldConference) return pickConference(which);

  auto& slots = common::programSettings.searchStringList;
  // Slot 0 is reset to 14 blanks on every call, so it always shows as the empty entry line,
  // whatever the settings file held there.
  slots[0] = std::string(14, ' ');
  // With a count of 1 only the blank slot exists, so the step goes straight to typing.
  const int slot = stringCount() == 1 ? 0 : pickListedString(which);
  if (slot < 0) return std::nullopt;
  if (slot == 0) {
    if (!typeNewString(which)) return std::nullopt;
    return StringChoice{StringChoice::Source::Typed, 0};
  }
  // Remembered so the list reopens on this slot.
  lastPickOf(which) = slot;
  stringOf(which) = slots[static_cast<std::size_t>(slot)].substr(0, maxSearchString);
  setNegationMode(which);
  return StringChoice{StringChoice::Source::Listed, slot};
}

std::optional<state::SearchLogic> chooseLogic() {
  kit::Menu menu = common::pulldownMenu(9, 10, 12, 24);
  menu.title = "LOGIC";
  menu.titlePos = kit::TitlePos::Center;
  // Neither text holds the quick key X: the items are reached with the cursor keys.
  menu.items = {common::pulldownItem(0, "    AND", 'X', andTag),
                common::pulldownItem(1, "    OR", 'X', orTag)};
  // The menu opens on AND.
  menu.initialTag = andTag;
  const int tag = kit::runMenu(menu);
  // Any other tag, including Esc, stores nothing.
  if (tag != andTag && tag != orTag) return std::nullopt;
  const state::SearchLogic logic = tag == andTag ? state::LogicAnd : state::LogicOr;
  state::searchSettings.logic = logic;
  return logic;
}

void searchOptionsMenu() {
  kit::Menu menu = common::pulldownMenu(1, 18, 5, 36);
  // Each step says whether the user went on (rather than leaving with Esc).
  auto sequence = [](std::initializer_list<bool (*)()> steps, std::int16_t filter) {
    for (auto step : steps)
      if (!step()) return;
    state::searchSettings.filterMode = filter;
    state::showSettingsPanel();
  };
  menu.items = {
      common::pulldownItem(0, "Single Search", 'S', singleTag),
      common::pulldownItem(1, "Multiple Search", 'M', multipleTag),
      common::pulldownItem(2, "Filter Nitwits", 'F', filterTag),
  };
  // Captureless lambdas convert to the plain function pointers that the initializer_list of steps
  // holds.
  constexpr auto field1 = [] { return chooseSearchField(1).has_value(); };
  constexpr auto field2 = [] { return chooseSearchField(2).has_value(); };
  constexpr auto string1 = [] { return defineSearchString(1).has_value(); };
  constexpr auto string2 = [] { return defineSearchString(2).has_value(); };
  constexpr auto logic = [] { return chooseLogic().has_value(); };
  menu.items[0].handler = [&] { sequence({field1, string1}, 0); };
  // String #1 first stores a single-search code; only defineSearchString(2) turns it into codes 2
  // to 5, so an Esc before that leaves a single search.
  menu.items[1].handler = [&] { sequence({field1, string1, logic, field2, string2}, 0); };
  // This runs the same steps as Single Search, but the filter flag is 1.
  menu.items[2].handler = [&] { sequence({field1, string1}, 1); };
  menu.initialTag = singleTag;
  kit::runMenu(menu);
}

}  // namespace paksift::search
