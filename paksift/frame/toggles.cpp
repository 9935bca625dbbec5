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

namespace {

constexpr int packetKindTag = 190;
constexpr int caseTag = 191;
constexpr int swapTag = 192;
constexpr int shellTag = 193;

// The pull-down while togglesMenu runs, so the switches can rewrite their items.
kit::Menu* togglesPulldown = nullptr;

std::string packetKindText() {
  return std::string("Messages/Replies     ") + (searchSettings.packetKind == PacketQwk ? "QWK" : "REP");
}
std::string caseText() {
  return searchSettings.caseInsensitive ? "Case Insensitive        " : "Case Sensitive          ";
}
std::string swapText() {
  return programSettings.swapOnShell ? "Swap on Shell         ON" : "Swap on Shell        OFF";
}

void updateItem(int tag, std::string text) {
  if (togglesPulldown == nullptr) return;
  if (kit::MenuItem* item = kit::findMenuItem(*togglesPulldown, tag)) {
    item->text = std::move(text);
    kit::redrawMenuItem(*togglesPulldown, tag);
  }
}

}  // namespace

void togglePacketKind() {
  searchSettings.packetKind = searchSettings.packetKind == PacketQwk ? PacketRep : PacketQwk;
  if (bypassUnpack)
    inputPacket = searchSettings.packetKind == PacketQwk ? std::string("MESSAGES.DAT")
                                                         : conferenceTable.packetId + ".MSG";
  // A reply packet has no conferences to add to.
  if (searchSettings.packetKind == PacketRep && searchSettings.outputMethod == OutputNewConference)
    searchSettings.outputMethod = OutputScreen;
  updateItem(packetKindTag, packetKindText());
}

void toggleCase() {
  searchSettings.caseInsensitive = searchSettings.caseInsensitive == 1 ? 0 : 1;
  updateItem(caseTag, caseText());
}

void toggleSwap() {
  programSettings.swapOnShell = programSettings.swapOnShell == 1 ? 0 : 1;
  updateItem(swapTag, swapText());
}

void togglesMenu() {
  kit::Menu menu = pulldownMenu(1, 40, 6, 67);
  menu.items = {
      pulldownItem(0, packetKindText(), 'M', packetKindTag, togglePacketKind),
      pulldownItem(1, caseText(), 'C', caseTag, toggleCase),
      pulldownItem(2, swapText(), 'S', swapTag, toggleSwap),
      pulldownItem(3, "DOS Shell         <Alt-Z>", 'D', shellTag, dosShell),
  };
  menu.initialTag = packetKindTag;
  menu.staysOpen = true;

  togglesPulldown = &menu;
  struct Forget {
    ~Forget() { togglesPulldown = nullptr; }
  } forget;
  kit::runMenu(menu);
  showSettingsPanel();
}
