/*
 * Edits the colour slots group by group: a menu of the fourteen groups in the table below sits
 * over a black backdrop, and choosing a group opens a sample window drawn in the current slot
 * colours next to a menu of that group's items. Choosing an item runs the attribute picker on the
 * slot's current value, stores the result in programSettings.colors and redraws the sample so it
 * shows the new value. Each table entry supplies the menu text, the quick key, the item menu's top
 * and bottom rows, the items with their slots, and which of the three sample drawings to use.
 */
#include "pakconf/color_groups.h"

#include <optional>
#include <string>

#include "common/menus.h"
#include "kit/video.h"
#include "kit/window.h"
#include "pakconf/attribute_picker.h"
#include "pakconf/menu_items.h"

namespace pakconf {

namespace {

using enum common::ColorSlot;

// In each entry menuBottom - menuTop - 1 equals the item count (23 - 15 - 1 = 7, 20 - 17 - 1 = 2).
// Every Plain group has both "Border" and "Text" items, which drawPlainSample dereferences.
const std::vector<ColorGroup> groups = {
    {"1> Main Menu/Screen", '1', 15, 23,
     {{"Fill Color", 'F', MainFill}, {"Last Line", 'L', MainLastLine}, {"Menu Text", 'M', MainMenuText},
      {"Help Text", 'H', MainHelpText}, {"Selection Char", 'S', MainSelectChar},
      {"Nonselectable", 'N', MainNonselectable}, {"Selection Bar", 'B', MainSelectBar}},
     SampleKind::Main},
    {"2> Status Messages", '2', 17, 20, {{"Border", 'B', StatusBorder}, {"Text", 'T', StatusText}},
     SampleKind::Plain},
    {"3> Settings Window", '3', 17, 21,
     {{"Border", 'B', SettingsBorder}, {"Text", 'T', SettingsText}, {"Title", 'i', SettingsTitle}},
     SampleKind::Plain},
    {"4> PullDown Menus", '4', 15, 21,
     {{"Border", 'B', PulldownBorder}, {"Menu Text", 'M', PulldownMenuText},
      {"Selection Char", 'C', PulldownSelectChar}, {"Nonselectable", 'N', PulldownNonselectable},
      {"Selection Bar", 'S', PulldownSelectBar}},
     SampleKind::Pulldown},
    {"5> Misc Input", '5', 17, 20, {{"Border", 'B', MiscInputBorder}, {"Text", 'T', MiscInputText}},
     SampleKind::Plain},
    {"6> Arcname Input", '6', 17, 20, {{"Border", 'B', ArcnameBorder}, {"Text", 'T', ArcnameText}},
     SampleKind::Plain},
    {"7> Input File Window", '7', 17, 21,
     {{"Border", 'B', InputFileBorder}, {"Text", 'T', InputFileText},
      {"Selection Bar", 'S', InputFileSelectBar}},
     SampleKind::Plain},
    {"8> Output File Window", '8', 17, 21,
     {{"Border", 'B', OutputFileBorder}, {"Text", 'T', OutputFileText},
      {"Selection Bar", 'S', OutputFileSelectBar}},
     SampleKind::Plain},
    {"9> String Input Window", '9', 17, 21,
     {{"Border", 'B', StringInputBorder}, {"Text", 'T', StringInputText},
      {"Selection Bar", 'S', StringInputSelectBar}},
     SampleKind::Plain},
    {"0> Message Selection", '0', 17, 22,
     {{"Border", 'B', SelectionBorder}, {"Text", 'T', SelectionText},
      {"Selection Bar", 'S', SelectionBar}, {"Title", 'i', SelectionTitle}},
     SampleKind::Plain},
    {"A> Message Viewing", 'A', 17, 21,
     {{"Border", 'B', ViewingBorder}, {"Text", 'T', ViewingText}, {"Title", 'i', ViewingTitle}},
     SampleKind::Plain},
    {"B> Message Help", 'B', 17, 20, {{"Border", 'B', MsgHelpBorder}, {"Text", 'T', MsgHelpText}},
     SampleKind::Plain},
    {"C> Verify Window", 'C', 17, 20, {{"Border", 'B', VerifyBorder}, {"Text", 'T', VerifyText}},
     SampleKind::Plain},
    {"D> Error Messages", 'D', 17, 20, {{"Border", 'B', ErrorBorder}, {"Text", 'T', ErrorText}},
     SampleKind::Plain},
};

// The slot of a group's item with the given text, if it has one.
std::optional<common::ColorSlot> slotNamed(const ColorGroup& group, std::string_view text) {
  // The first item whose text matches exactly.
  for (const ColorItem& item : group.items)
    if (item.text == text) return item.slot;
  return std::nullopt;
}

// The border and inside use fixed attributes 0x70 and 0x00; only the written pieces show slot
// colours. put lays the pieces left to right from column 2: after "  ", "M", "enu Text  ", "Bar",
// "  ", "Nonselectable" and "  ", col ends at 35, within the 37 inside columns.
void drawMainSample() {
  if (kit::openWindow(3, 31, 9, 69, kit::BorderDoubleHorz, 0x70, 0x00) == 0) return;
  int col = 2;
  auto put = [&col](int row, common::ColorSlot slot, std::string_view text) {
    kit::writeAt(row, col, common::colorOf(slot), text);
    col += static_cast<int>(text.size());
  };
  put(0, common::MainMenuText, "  ");
  put(0, common::MainSelectChar, "M");
  put(0, common::MainMenuText, "enu Text  ");
  put(0, common::MainSelectBar, "Bar");
  put(0, common::MainMenuText, "  ");
  put(0, common::MainNonselectable, "Nonselectable");
  put(0, common::MainMenuText, "  ");
  kit::writeAt(1, 2, common::colorOf(common::MainHelpText), "  Example of Help Text           ");
  kit::writeRepeat(2, 2, common::colorOf(common::MainFill), 0xB0, 33);
  kit::writeRepeat(3, 2, common::colorOf(common::MainFill), 0xB0, 33);
  kit::writeAt(4, 2, common::colorOf(common::MainLastLine), "  Last Line                      ");
}

// The inside is 15 columns wide, so the 15-character bar row fills it from edge to edge.
void drawPulldownSample() {
  if (kit::openWindow(2, 31, 7, 47, kit::BorderSingle, common::colorOf(common::PulldownBorder),
                      common::colorOf(common::PulldownMenuText)) == 0)
    return;
  kit::writeAt(0, 1, common::colorOf(common::PulldownSelectChar), "S");
  kit::writeAt(0, 2, common::colorOf(common::PulldownMenuText), "ample Text");
  kit::writeAt(1, 1, common::colorOf(common::PulldownNonselectable), "Nonselectable");
  kit::writeAt(2, 0, common::colorOf(common::PulldownSelectBar), "     Bar       ");
}

// The inside is 14 columns wide, which the 14-character bar fills. The bar and the title are drawn
// only for groups that have those items.
void drawPlainSample(const ColorGroup& group) {
  const common::ColorSlot border = *slotNamed(group, "Border");
  const common::ColorSlot text = *slotNamed(group, "Text");
  if (kit::openWindow(2, 31, 6, 46, kit::BorderDoubleHorz, common::colorOf(border), common::colorOf(text)) == 0)
    return;
  kit::writeAt(0, 0, common::colorOf(text), " Sample Text");
  if (auto bar = slotNamed(group, "Selection Bar")) kit::writeAt(1, 0, common::colorOf(*bar), "     Bar      ");
  if (auto title = slotNamed(group, "Title"))
    kit::setTitle("Title", kit::TitlePos::Center, common::colorOf(*title));
}

// Opens the group's sample window in the current slot values; returns its handle.
kit::WindowHandle openSample(const ColorGroup& group) {
  switch (group.sample) {
    case SampleKind::Main:
      drawMainSample();
      break;
    case SampleKind::Pulldown:
      drawPulldownSample();
      break;
    case SampleKind::Plain:
      drawPlainSample(group);
      break;
  }
  return kit::activeWindow();
}

void editGroup(const ColorGroup& group) {
  // The sample opens before the item menu.
  kit::WindowHandle sample = openSample(group);
  kit::Menu menu = common::pulldownMenu(group.menuTop, 30, group.menuBottom, 50);
  int row = 0;
  for (const ColorItem& item : group.items) {
    menu.items.push_back(common::pulldownItem(
        row, std::string(item.text), item.quickKey, row + 1, [&group, &sample, item] {
          // The picker starts on the slot's current value and returns it unchanged on Esc, so a
          // cancelled pick stores the same value again.
          common::programSettings.colors[item.slot] = pickAttribute(common::colorOf(item.slot));
          // The sample comes to the front again, drawn in the values now in force.
          if (kit::windowOpen(sample)) kit::closeWindow(sample);
          sample = openSample(group);
        }));
    ++row;
  }
  menu.initialTag = 1;
  menu.staysOpen = true;
  kit::runMenu(menu);
  // The windowOpen check skips a sample that failed to open or is already closed.
  if (kit::windowOpen(sample)) kit::closeWindow(sample);
}

}  // namespace

// The table as a read-only span.
std::span<const ColorGroup> colorGroups() { return groups; }

void editColorGroups() {
  // A black backdrop over the whole screen, under the group menu.
  const kit::WindowHandle backdrop =
      kit::openWindow(0, 0, kit::screenRows() - 1, kit::screenCols - 1, kit::BorderNone, 0x00, 0x00);
  kit::Menu menu = common::pulldownMenu(1, 52, 16, 76);
  int row = 0;
  for (const ColorGroup& group : groups) {
    menu.items.push_back(common::pulldownItem(row, std::string(group.text), group.quickKey, row + 1,
                                  [&group] { editGroup(group); }));
    ++row;
  }
  menu.initialTag = 1;
  menu.staysOpen = true;
  kit::runMenu(menu);
  if (backdrop != 0 && kit::windowOpen(backdrop)) kit::closeWindow(backdrop);
}

}  // namespace pakconf
