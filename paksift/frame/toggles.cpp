/*
 * Runs the "Toggles" pull-down, whose items each flip one shared setting. Each flip rewrites its
 * item's text through togglesPulldown, which points at the local menu only while togglesMenu runs.
 * Called with no pull-down open, the switches still change the setting but redraw nothing. The
 * toggled texts are all 24 characters, so a rewritten item covers its old text exactly. When the
 * pull-down ends, the settings panel is redrawn to show the new values.
 */
#include "paksift/frame/toggles.h"

#include <string>

#include "common/menus.h"
#include "common/settings.h"
#include "kit/menu.h"
#include "paksift/state/program_state.h"
#include "paksift/state/settings_panel.h"
#include "paksift/packets/archiver.h"
#include "paksift/packets/conference_table.h"
#include "paksift/state/search_settings.h"

namespace paksift::frame {

namespace {

// Tags only need to be unique within this pull-down, since updateItem looks items up there.
constexpr int packetKindTag = 190;
constexpr int caseTag = 191;
constexpr int swapTag = 192;
constexpr int shellTag = 193;

// The pull-down while togglesMenu runs, so the switches can rewrite their items.
kit::Menu* togglesPulldown = nullptr;

std::string packetKindText() {
  return std::string("Messages/Replies     ") +
         (state::searchSettings.packetKind == state::PacketQwk ? "QWK" : "REP");
}
std::string caseText() {
  return state::searchSettings.caseInsensitive ? "Case Insensitive        " : "Case Sensitive          ";
}
std::string swapText() {
  return common::programSettings.swapOnShell ? "Swap on Shell         ON" : "Swap on Shell        OFF";
}

// Does nothing when no pull-down is running; a tag not found is ignored too.
void updateItem(int tag, std::string text) {
  if (togglesPulldown == nullptr) return;
  if (kit::MenuItem* item = kit::findMenuItem(*togglesPulldown, tag)) {
    item->text = std::move(text);
    kit::redrawMenuItem(*togglesPulldown, tag);
  }
}

}  // namespace

void togglePacketKind() {
  state::searchSettings.packetKind =
      state::searchSettings.packetKind == state::PacketQwk ? state::PacketRep : state::PacketQwk;
  // Under /b the input file follows the kind: MESSAGES.DAT for QWK, or packetId plus ".MSG" for
  // REP, so packetId "ABC" gives "ABC.MSG".
  if (state::bypassUnpack)
    state::inputPacket = state::searchSettings.packetKind == state::PacketQwk
                             ? std::string("MESSAGES.DAT")
                             : packets::conferenceTable.packetId + ".MSG";
  // A reply packet has no conferences to add to.
  if (state::searchSettings.packetKind == state::PacketRep &&
      state::searchSettings.outputMethod == state::OutputNewConference)
    state::searchSettings.outputMethod = state::OutputScreen;
  updateItem(packetKindTag, packetKindText());
}

void toggleCase() {
  // Any value other than 1 becomes 1, so a stored 2 reads as case-sensitive before the flip and
  // insensitive after it.
  state::searchSettings.caseInsensitive = state::searchSettings.caseInsensitive == 1 ? 0 : 1;
  updateItem(caseTag, caseText());
}

void toggleSwap() {
  common::programSettings.swapOnShell = common::programSettings.swapOnShell == 1 ? 0 : 1;
  updateItem(swapTag, swapText());
}

void togglesMenu() {
  // Four items on rows 0 to 3 inside the box at rows 1–6, columns 40–67.
  kit::Menu menu = common::pulldownMenu(1, 40, 6, 67);
  menu.items = {
      common::pulldownItem(0, packetKindText(), 'M', packetKindTag, togglePacketKind),
      common::pulldownItem(1, caseText(), 'C', caseTag, toggleCase),
      common::pulldownItem(2, swapText(), 'S', swapTag, toggleSwap),
      common::pulldownItem(3, "DOS Shell         <Alt-Z>", 'D', shellTag, packets::dosShell),
  };
  menu.initialTag = packetKindTag;
  menu.staysOpen = true;

  // Same pattern as the main bar: the destructor clears the pointer however runMenu ends.
  togglesPulldown = &menu;
  struct Forget {
    ~Forget() { togglesPulldown = nullptr; }
  } forget;
  kit::runMenu(menu);
  state::showSettingsPanel();
}

}  // namespace paksift::frame
