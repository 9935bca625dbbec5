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

std::string unpackedPacket = "xxx";

namespace {

constexpr std::string_view noPacket = "xxx";
constexpr std::array<std::string_view, 1> packetExclusions = {".exe"};

}  // namespace

void resetPacketMenu() { unpackedPacket = std::string(noPacket); }

void pickPacket() {
  const bool replies = searchSettings.packetKind == PacketRep;
  const std::string directory = programSettings.inputDirectory.empty() ? "." : programSettings.inputDirectory;
  PickerWindow window;
  window.top = 3;
  window.left = 3;
  window.bottom = programSettings.screenLastRow - 4;
  window.right = 20;
  window.borderStyle = kit::BorderDouble;
  window.borderAttr = colorOf(InputFileBorder);
  window.textAttr = colorOf(InputFileText);
  window.barAttr = colorOf(InputFileSelectBar);
  window.onOpen = [] {
    kit::addShadow(colorOf(Shadow));
    kit::setTitle("[Select File]", kit::TitlePos::Left, colorOf(InputFileBorder));
  };
  const PickResult picked =
      pickFile(window, withoutTrailingSlash(directory) + (replies ? "/*.re?" : "/*.qw?"), packetExclusions);
  if (picked.status == PickStatus::NoFiles) {
    nastyGram(replies ? "No \"*.REP\" Files Found!" : "No \"*.QWK\" Files Found!");
    return;
  }
  if (picked.status != PickStatus::Chosen || picked.path == unpackedPacket) return;

  const int code = unpackPacket(picked.path);
  if (code == 0) {
    inputPacket = picked.path;
    unpackedPacket = picked.path;
    loadConferences(workDirPath);
    return;
  }
  // The changed previous packet could not be packed back (already reported): its files
  // stay in the work directory and it stays the input packet, so nothing is lost.
  if (packetChanged) return;
  inputPacket.clear();
  unpackedPacket = std::string(noPacket);
  reportArchiverError("Unarchiver", code);
}

void enterSourceDirectory() {
  EntryWindow window(3, 8, 5, 67, MiscInputBorder, MiscInputText,
                     "\xB5Source Directory for QWK/REP Files:\xC6");
  if (!window.open()) return;
  std::string text = programSettings.inputDirectory;
  if (!editField(2, pathFieldLength(65, text), kit::CharClass::FileName, MiscInputText, text, FieldKind::Path))
    return;
  kit::hideCursor();
  const std::string directory = withoutTrailingSlash(fieldPath(text));
  if (directory.empty() || !platform::isDirectory(directory)) {
    nastyGram("That directory does not exist!");
    return;
  }
  programSettings.inputDirectory = directory;
  pickPacket();
}

void enterArchiverName(bool unarchiver) {
  kit::WindowHandle prompt =
      kit::openWindow(1, 0, 1, 79, kit::BorderNone, colorOf(MainHelpText), colorOf(MainHelpText));
  if (prompt != 0)
    kit::writeText(unarchiver ? " Enter the name of the file to un-archive QWK packets:"
                              : " Enter the name of the file to archive QWK packets:");
  {
    EntryWindow window(5, 7, 7, 32, ArcnameBorder, ArcnameText, unarchiver ? "Unarchiver" : "Archiver");
    if (window.open()) {
      std::string& name = unarchiver ? programSettings.unarchiverName : programSettings.archiverName;
      std::string text = name;
      const int length = std::min<int>(std::max<int>(12, static_cast<int>(text.size())),
                                       static_cast<int>(maxProgramNameLength));
      if (editField(6, length, kit::CharClass::FileName, ArcnameText, text)) name = fieldPath(text);
    }
  }
  if (prompt != 0 && kit::windowOpen(prompt)) kit::closeWindow(prompt);
}

void inputPacketMenu() {
  constexpr int selectTag = 30, archiverTag = 31, unarchiverTag = 32;
  kit::Menu menu = pulldownMenu(1, 2, 5, 23);
  menu.items = {pulldownItem(0, "Select File", 'S', selectTag), pulldownItem(1, "Archiver", 'A', archiverTag),
                pulldownItem(2, "De-Archiver", 'D', unarchiverTag)};
  menu.initialTag = selectTag;
  // The pull-down closes before its item runs.
  switch (kit::runMenu(menu)) {
    case selectTag: enterSourceDirectory(); break;
    case archiverTag: enterArchiverName(false); break;
    case unarchiverTag: enterArchiverName(true); break;
    default: break;
  }
  showSettingsPanel();
}
