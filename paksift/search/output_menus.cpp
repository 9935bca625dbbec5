#include "paksift/search/output_menus.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <string>
#include <string_view>

#include "common/entry_window.h"
#include "common/menus.h"
#include "common/path_field.h"
#include "common/settings.h"
#include "kit/menu.h"
#include "kit/video.h"
#include "kit/window.h"
#include "common/popups.h"
#include "paksift/state/program_state.h"
#include "paksift/packets/conference_name.h"
#include "paksift/packets/file_picker.h"
#include "paksift/state/search_settings.h"
#include "paksift/state/settings_panel.h"
#include "platform/files.h"

namespace {

constexpr int tagBase = 80;
constexpr int screenTag = tagBase + OutputScreen, newTag = tagBase + OutputAsciiNew,
              appendTag = tagBase + OutputAsciiAppend, printerTag = tagBase + OutputPrinter,
              conferenceTag = tagBase + OutputNewConference;

constexpr std::array<std::string_view, 10> appendExclusions = {
    ".exe", ".com", ".bat", ".qwk", ".obj", ".lib", ".zip", ".arc", ".rep", ".sys"};

// The path typed into an output entry window; false on Esc.
bool enterOutputPath(std::string_view title, int usualLength, std::string start, std::string& path) {
  EntryWindow window(3, 8, 5, 67, MiscInputBorder, MiscInputText, title);
  if (!window.open()) return false;
  if (!editField(2, pathFieldLength(usualLength, start), kit::CharClass::FileName, MiscInputText, start,
                 FieldKind::Path))
    return false;
  kit::hideCursor();
  path = fieldPath(start);
  return true;
}

// Create the file and remove it again: proves that the output can be written there.
bool canCreate(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(path.c_str());
  return true;
}

}  // namespace

void enterNewOutputFile() {
  const std::string start = searchSettings.outputFile.empty() ? programSettings.outputDirectory
                                                              : searchSettings.outputFile;
  std::string path;
  if (!enterOutputPath("\xB5Output Path\\Filename\xC6", 55, start, path)) return;
  if (platform::pathExists(path)) {
    nastyGram("That file already exists!");
  } else if (path.empty() || !canCreate(path)) {
    nastyGram("Unable to open that file!");
  } else {
    searchSettings.outputFile = path;
    searchSettings.outputMethod = OutputAsciiNew;
  }
}

void enterAppendTarget() {
  std::string path;
  if (!enterOutputPath("\xB5Target Directory for Output Files:\xC6", 65, programSettings.outputDirectory, path))
    return;
  path = withoutTrailingSlash(path);
  if (!path.empty() && platform::isDirectory(path)) {
    programSettings.outputDirectory = path;
    pickAppendFile();
  } else if (!path.empty() && platform::pathExists(path)) {
    searchSettings.outputFile = path;
    searchSettings.outputMethod = OutputAsciiAppend;
  } else {
    nastyGram("That file/directory does not exist!");
  }
}

void pickAppendFile() {
  PickerWindow window;
  window.top = 4;
  window.left = 43;
  window.bottom = programSettings.screenLastRow - 4;
  window.right = 60;
  window.borderStyle = kit::BorderSingle;
  window.borderAttr = colorOf(OutputFileBorder);
  window.textAttr = colorOf(OutputFileText);
  window.barAttr = colorOf(OutputFileSelectBar);
  window.onOpen = [] {
    kit::setTitle("[Select File]", kit::TitlePos::Left, colorOf(OutputFileBorder));
  };
  const PickResult picked = pickFile(window, withoutTrailingSlash(programSettings.outputDirectory) + "/*.*",
                                     appendExclusions);
  if (picked.status == PickStatus::NoFiles) {
    nastyGram("No Files Found!");
    return;
  }
  if (picked.status != PickStatus::Chosen) return;
  searchSettings.outputFile = picked.path;
  searchSettings.outputMethod = OutputAsciiAppend;
}

void outputMethodMenu() {
  kit::Menu menu = pulldownMenu(1, 35, 7, 55);
  menu.items = {
      pulldownItem(0, "Screen", 'S', screenTag),
      pulldownItem(1, "ASCII (New)", 'A', newTag, enterNewOutputFile),
      pulldownItem(2, "ASCII (Append)", 'C', appendTag, enterAppendTarget),
      pulldownItem(3, "Create Conference", 'r', conferenceTag, enterConferenceName),
      pulldownItem(4, "Printer", 'P', printerTag),
  };
  // A reply packet, or a packet not unpacked by the program, takes no new conference.
  menu.items[3].disabled = searchSettings.packetKind == PacketRep || bypassUnpack != 0;
  menu.initialTag = screenTag;
  const int tag = kit::runMenu(menu);
  if (tag == screenTag || tag == printerTag) searchSettings.outputMethod = static_cast<std::int16_t>(tag - tagBase);
  showSettingsPanel();
}
