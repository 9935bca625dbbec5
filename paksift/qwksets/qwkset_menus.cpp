/*
 * The QwkSets pull-down and its three actions on the set file. Save checks the current search
 * string and both path lengths, asks for a description in an entry window and appends a record
 * built from the current definition. Recall and delete share chooseQwkSet, which reads every
 * record, lists their descriptions and returns the chosen index together with a copy of that
 * record. Delete asks for confirmation and hands the copy to deleteQwkSetAt, so nothing is removed
 * if that index no longer holds the same record. The settings panel is redrawn once the menu
 * closes.
 */
#include "paksift/qwksets/qwkset_menus.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/entry_window.h"
#include "common/menus.h"
#include "common/path_field.h"
#include "common/settings.h"
#include "common/strings.h"
#include "kit/keys.h"
#include "kit/menu.h"
#include "kit/picklist.h"
#include "kit/video.h"
#include "kit/window.h"
#include "common/popups.h"
#include "paksift/state/program_state.h"
#include "paksift/packets/conference_table.h"
#include "paksift/qwksets/qwkset_file.h"
#include "paksift/state/search_settings.h"
#include "paksift/state/settings_panel.h"
#include "platform/files.h"

namespace paksift::qwksets {

namespace {

// The tags identify the three items to the menu, and initialTag uses saveTag so the bar starts on
// Save.
constexpr int saveTag = 100, recallTag = 101, deleteTag = 102;

// The record is kept as a copy beside its index so a later delete can check that the file still
// holds it at that position.
struct ChosenSet {
  std::size_t index = 0;
  QwkSetRecord record{};
};

// The sets of PAKSIFT.SET as a pick list under a title; the chosen one, if any.
std::optional<ChosenSet> chooseQwkSet(std::string_view title) {
  const std::string path = qwkSetPath();
  std::optional<std::vector<QwkSetRecord>> records;
  // A missing file skips the read and ends at the "no QwkSets" message below. Only a file that
  // exists but cannot be read shows the read error.
  if (platform::pathExists(path)) {
    records = readQwkSets(path);
    if (!records) {
      common::nastyGram(qwkSetReadError);
      return std::nullopt;
    }
  }
  if (!records || records->empty()) {
    common::nastyGram("There are no QwkSets defined!");
    return std::nullopt;
  }
  std::vector<std::string> descriptions;
  descriptions.reserve(records->size());
  for (const QwkSetRecord& record : *records) descriptions.push_back(recordDescription(record));

  kit::PickList list;
  list.top = 8;
  list.left = 16;
  // The list grows with the number of sets but stops 3 rows above the screen's last row. With 4
  // sets, bottom is 4 + 9 = 13 (top is 8).
  list.bottom =
      std::min(static_cast<int>(descriptions.size()) + 9, common::programSettings.screenLastRow - 3);
  list.borderStyle = kit::BorderSingle;
  list.borderAttr = common::colorOf(common::StringInputBorder);
  list.textAttr = common::colorOf(common::StringInputText);
  list.barAttr = common::colorOf(common::StringInputSelectBar);
  // The captured view stays valid because pickList runs, and opens the window, before this
  // function returns.
  list.onOpen = [title] {
    kit::addShadow(common::colorOf(common::Shadow));
    kit::setTitle(title, kit::TitlePos::Center, common::colorOf(common::StringInputBorder));
  };
  const int chosen = kit::pickList(list, descriptions);
  // A negative result means the user made no choice.
  if (chosen < 0) return std::nullopt;
  return ChosenSet{static_cast<std::size_t>(chosen), (*records)[static_cast<std::size_t>(chosen)]};
}

// "Are you Sure? Y/N" under the set's description: true only for Y or y.
bool confirmDelete(std::string_view description) {
  // A handle of 0 means the window did not open, and that counts as No.
  const kit::WindowHandle window =
      kit::openWindow(9, 7, 15, 69, kit::BorderDoubleHorz, common::colorOf(common::VerifyBorder),
                      common::colorOf(common::VerifyText));
  if (window == 0) return false;
  kit::addShadow(common::colorOf(common::Shadow));
  kit::setTitle("[Delete This QwkSet?]", kit::TitlePos::Center, common::colorOf(common::VerifyBorder));
  // Trailing blanks are dropped and the text is cut to the window width, then centred by halving
  // the space left over.
  const std::string_view text =
      common::clip(common::trimRight(description), static_cast<std::size_t>(kit::windowCols()));
  kit::writeAt(1, (kit::windowCols() - static_cast<int>(text.size())) / 2,
               common::colorOf(common::VerifyText), text);
  kit::writeAt(4, 21, common::colorOf(common::VerifyText) | 0x80, "Are you Sure? Y/N ");
  bool yes = false;
  // Esc, Enter, N and n answer No, and Y or y answers Yes. Every other key is ignored and the loop
  // waits for the next one.
  for (;;) {
    const kit::KeyCode key = kit::getKey();
    const std::uint8_t ch = kit::keyChar(key);
    if (key == kit::keys::Esc || key == kit::keys::Enter || ch == 'N' || ch == 'n') break;
    if (ch == 'Y' || ch == 'y') {
      yes = true;
      break;
    }
  }
  kit::closeWindow(window);
  return yes;
}

}  // namespace

void saveQwkSet() {
  // A set with no first search string is refused before any window opens.
  if (state::searchSettings.searchString1.empty()) {
    common::nastyGram("You must define a search string!");
    return;
  }
  // A set keeps 79 characters of each path; a cut one could name another file.
  if (state::searchSettings.outputFile.size() > common::maxPathLength) {
    common::nastyGram("The output file's path is longer than 79 characters!");
    return;
  }
  if (common::programSettings.outputDirectory.size() > common::maxPathLength) {
    common::nastyGram("The output directory is longer than 79 characters!");
    return;
  }
  // The braces close the entry window before the append runs, so any error pop-up appears without
  // it.
  std::string entry;
  {
    // Wide enough to show all 65 characters of the description.
    common::EntryWindow window(3, 8, 5, 78, common::MiscInputBorder, common::MiscInputText,
                               "\xB5"
                               "Enter Description for this QwkSet:\xC6");
    if (!window.open()) return;
    // When the edit does not return true, nothing is saved.
    if (!common::editField(2, 65, kit::CharClass::Printable, common::MiscInputText, entry)) return;
  }
  // The typed text is padded as stored and combined with the current definition. An empty error
  // text means the append succeeded.
  const std::string error = appendToSetFile(makeQwkSetRecord(padDescription(entry)));
  if (!error.empty()) common::nastyGram(error);
}

void recallQwkSet() {
  const std::optional<ChosenSet> chosen = chooseQwkSet("[QwkSet Descriptions]");
  if (!chosen) return;
  // This overwrites the current search definition and output directory with the record's values.
  recallRecord(chosen->record);
  // Under /b the packet name follows the recalled kind, as the Messages/Replies toggle sets it.
  if (state::bypassUnpack)
    state::inputPacket = state::searchSettings.packetKind == state::PacketQwk
                             ? std::string("MESSAGES.DAT")
                             : packets::conferenceTable.packetId + ".MSG";
}

// Passing the listed record makes deleteQwkSetAt refuse to delete when the file changed after the
// list was read, and it then reports qwkSetChangedError.
void deleteQwkSet() {
  const std::optional<ChosenSet> chosen = chooseQwkSet("[QwkSet to Delete:]");
  if (!chosen || !confirmDelete(recordDescription(chosen->record))) return;
  const std::string error = deleteQwkSetAt(qwkSetPath(), chosen->index, &chosen->record);
  if (!error.empty()) common::nastyGram(error);
}

void qwkSetsMenu() {
  kit::Menu menu = common::pulldownMenu(1, 55, 5, 74);
  menu.items = {common::pulldownItem(0, "Save Current Set", 'S', saveTag, saveQwkSet),
                common::pulldownItem(1, "Recall Saved Set", 'R', recallTag, recallQwkSet),
                common::pulldownItem(2, "Delete Saved Set", 'D', deleteTag, deleteQwkSet)};
  menu.initialTag = saveTag;
  kit::runMenu(menu);
  // The panel is redrawn after any of the three actions, so it shows a recalled set's values.
  state::showSettingsPanel();
}

}  // namespace paksift::qwksets
