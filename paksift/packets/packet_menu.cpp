/*
 * Runs the "Input Packet" pull-down, which covers choosing a source directory, picking a packet
 * file in it, and editing the archiver and unarchiver program names. enterSourceDirectory stores
 * the directory in programSettings and then calls pickPacket, which reads it back from there.
 * pickPacket unpacks the chosen packet into the work directory with unpackPacket and loads its
 * conferences. unpackedPacket records which packet is unpacked, so choosing the same one again
 * does no work. After any menu choice, including none, the settings panel is redrawn.
 */
#include "paksift/packets/packet_menu.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "common/entry_window.h"
#include "common/menus.h"
#include "common/path_field.h"
#include "common/settings.h"
#include "kit/video.h"
#include "kit/window.h"
#include "common/popups.h"
#include "paksift/state/program_state.h"
#include "paksift/packets/archiver.h"
#include "paksift/packets/conference_table.h"
#include "paksift/packets/file_picker.h"
#include "paksift/state/search_settings.h"
#include "paksift/state/settings_panel.h"
#include "platform/files.h"

namespace paksift::packets {

// Set to noPacket's text whenever no packet's files are in the work directory. pickPacket compares
// the chosen path with it to decide whether to unpack.
std::string unpackedPacket = "xxx";

namespace {

constexpr std::string_view noPacket = "xxx";
// Handed to pickFile as its list of excluded names.
constexpr std::array<std::string_view, 1> packetExclusions = {".exe"};

}  // namespace

// After this, the next pickPacket unpacks whatever is chosen, even the path that was unpacked
// before.
void resetPacketMenu() { unpackedPacket = std::string(noPacket); }

void pickPacket() {
  // The packet kind picks both the file pattern ("*.re?" for reply packets, "*.qw?" otherwise) and
  // the message shown when nothing matches.
  const bool replies = state::searchSettings.packetKind == state::PacketRep;
  // An empty input directory means the current directory.
  const std::string directory =
      common::programSettings.inputDirectory.empty() ? "." : common::programSettings.inputDirectory;
  PickerWindow window;
  window.top = 3;
  window.left = 3;
  // The bottom edge follows the configured screen height, so the list always fits on the screen.
  window.bottom = common::programSettings.screenLastRow - 4;
  window.right = 20;
  window.borderStyle = kit::BorderDouble;
  window.borderAttr = common::colorOf(common::InputFileBorder);
  window.textAttr = common::colorOf(common::InputFileText);
  window.barAttr = common::colorOf(common::InputFileSelectBar);
  window.onOpen = [] {
    kit::addShadow(common::colorOf(common::Shadow));
    kit::setTitle("[Select File]", kit::TitlePos::Left, common::colorOf(common::InputFileBorder));
  };
  const PickResult picked =
      pickFile(window, common::withoutTrailingSlash(directory) + (replies ? "/*.re?" : "/*.qw?"),
               packetExclusions);
  if (picked.status == PickStatus::NoFiles) {
    common::nastyGram(replies ? "No \"*.REP\" Files Found!" : "No \"*.QWK\" Files Found!");
    return;
  }
  // Any result other than NoFiles or Chosen, such as a cancelled picker, returns without a
  // message.
  if (picked.status != PickStatus::Chosen) return;
  // The packet already unpacked is not unpacked again, unless another program has
  // replaced it since: then the work directory holds old mail, and the new file is
  // unpacked (changes made to the old one are kept aside first).
  if (picked.path == unpackedPacket && !unpackedPacketReplaced(picked.path)) return;

  // A code of 0 is success. The path then becomes both the input packet and the unpacked packet,
  // and conferences are read from workDirPath.
  const int code = unpackPacket(picked.path);
  if (code == 0) {
    state::inputPacket = picked.path;
    unpackedPacket = picked.path;
    loadConferences(workDirPath);
    return;
  }
  // The changed previous packet could not be packed back (already reported): its files
  // stay in the work directory and it stays the input packet, so nothing is lost.
  if (state::packetChanged) return;
  // No packet is loaded now. Restoring the marker means retrying the same path unpacks it again.
  // The code is passed on to reportArchiverError.
  state::inputPacket.clear();
  unpackedPacket = std::string(noPacket);
  reportArchiverError("Unarchiver", code);
}

// Cancelling the window or the field leaves inputDirectory as it was. Only a directory that exists
// is stored, and then the packet picker opens at once.
void enterSourceDirectory() {
  common::EntryWindow window(3, 8, 5, 67, common::MiscInputBorder, common::MiscInputText,
                             "\xB5Source Directory for QWK/REP Files:\xC6");
  if (!window.open()) return;
  std::string text = common::programSettings.inputDirectory;
  if (!common::editField(2, common::pathFieldLength(65, text), kit::CharClass::FileName,
                         common::MiscInputText, text, common::FieldKind::Path))
    return;
  kit::hideCursor();
  const std::string directory = common::withoutTrailingSlash(common::fieldPath(text));
  // An empty path, or one that is not a directory, is refused and the old setting is kept.
  if (directory.empty() || !platform::isDirectory(directory)) {
    common::nastyGram("That directory does not exist!");
    return;
  }
  common::programSettings.inputDirectory = directory;
  pickPacket();
}

// Shows a one-line prompt across the top row, then edits the chosen name in an entry window,
// writing the result straight into programSettings.
void enterArchiverName(bool unarchiver) {
  kit::WindowHandle prompt =
      kit::openWindow(1, 0, 1, 79, kit::BorderNone, common::colorOf(common::MainHelpText),
                      common::colorOf(common::MainHelpText));
  // If the prompt window fails to open (handle 0), editing still goes ahead without the prompt.
  if (prompt != 0)
    kit::writeText(unarchiver ? " Enter the name of the file to un-archive QWK packets:"
                              : " Enter the name of the file to archive QWK packets:");
  {
    common::EntryWindow window(5, 7, 7, 32, common::ArcnameBorder, common::ArcnameText,
                               unarchiver ? "Unarchiver" : "Archiver");
    if (window.open()) {
      std::string& name =
          unarchiver ? common::programSettings.unarchiverName : common::programSettings.archiverName;
      std::string text = name;
      // The field is as wide as the current name, but at least 12 and at most
      // maxProgramNameLength. For example, a 5-character name gets 12 columns.
      const int length = std::min<int>(std::max<int>(12, static_cast<int>(text.size())),
                                       static_cast<int>(common::maxProgramNameLength));
      // The name changes only when editField returns true; otherwise the stored name stays.
      if (common::editField(6, length, kit::CharClass::FileName, common::ArcnameText, text))
        name = common::fieldPath(text);
    }
  }
  if (prompt != 0 && kit::windowOpen(prompt)) kit::closeWindow(prompt);
}

void inputPacketMenu() {
  constexpr int selectTag = 30, archiverTag = 31, unarchiverTag = 32;
  kit::Menu menu = common::pulldownMenu(1, 2, 5, 23);
  menu.items = {common::pulldownItem(0, "Select File", 'S', selectTag),
                common::pulldownItem(1, "Archiver", 'A', archiverTag),
                common::pulldownItem(2, "De-Archiver", 'D', unarchiverTag)};
  // The menu opens with "Select File" highlighted.
  menu.initialTag = selectTag;
  // The pull-down closes before its item runs.
  switch (kit::runMenu(menu)) {
    case selectTag: enterSourceDirectory(); break;
    case archiverTag: enterArchiverName(false); break;
    case unarchiverTag: enterArchiverName(true); break;
    // Any other result, such as leaving the menu without a choice, runs nothing.
    default: break;
  }
  // The panel is redrawn on every path out of the menu.
  state::showSettingsPanel();
}

}  // namespace paksift::packets
