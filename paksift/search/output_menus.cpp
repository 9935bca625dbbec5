/*
 * Runs the Output Method pull-down and the entries behind its ASCII items. The menu returns a tag;
 * the screen and printer tags set the output method directly, while the ASCII and conference items
 * run their own functions, which set the file and method only when their checks pass. A new file
 * must not exist and must be creatable. An append target is an existing file, or a directory from
 * which pickAppendFile offers files. The settings panel is redrawn after every menu run.
 */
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

namespace paksift::search {

namespace {

// Each tag is 80 plus its output method, so outputMethodMenu gets the method back as tag minus
// tagBase.
constexpr int tagBase = 80;
constexpr int screenTag = tagBase + state::OutputScreen, newTag = tagBase + state::OutputAsciiNew,
              appendTag = tagBase + state::OutputAsciiAppend,
              printerTag = tagBase + state::OutputPrinter,
              conferenceTag = tagBase + state::OutputNewConference;

constexpr std::array<std::string_view, 10> appendExclusions = {
    ".exe", ".com", ".bat", ".qwk", ".obj", ".lib", ".zip", ".arc", ".rep", ".sys"};

// The path typed into an output entry window; false on Esc.
bool enterOutputPath(std::string_view title, int usualLength, std::string start, std::string& path) {
  // The edit works on start; its final text, passed through common::fieldPath, is what the caller
  // gets.
  common::EntryWindow window(3, 8, 5, 67, common::MiscInputBorder, common::MiscInputText, title);
  if (!window.open()) return false;
  if (!common::editField(2, common::pathFieldLength(usualLength, start), kit::CharClass::FileName,
                         common::MiscInputText, start, common::FieldKind::Path))
    return false;
  kit::hideCursor();
  path = common::fieldPath(start);
  return true;
}

// Create the file and remove it again: proves that the output can be written there.
bool canCreate(const std::string& path) {
  // O_EXCL makes this fail on a file that already exists, and the unlink leaves nothing behind on
  // success.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(path.c_str());
  return true;
}

}  // namespace

void enterNewOutputFile() {
  // The last output file is offered for editing, or the output directory when none is set.
  const std::string start = state::searchSettings.outputFile.empty()
                                ? common::programSettings.outputDirectory
                                : state::searchSettings.outputFile;
  std::string path;
  if (!enterOutputPath("\xB5Output Path\\Filename\xC6", 55, start, path)) return;
  // An existing file is refused here; appending to one is left to the other item.
  if (platform::pathExists(path)) {
    common::nastyGram("That file already exists!");
  } else if (path.empty() || !canCreate(path)) {
    common::nastyGram("Unable to open that file!");
  } else {
    state::searchSettings.outputFile = path;
    state::searchSettings.outputMethod = state::OutputAsciiNew;
  }
}

void enterAppendTarget() {
  std::string path;
  if (!enterOutputPath("\xB5Target Directory for Output Files:\xC6", 65,
                       common::programSettings.outputDirectory, path))
    return;
  path = common::withoutTrailingSlash(path);
  if (!path.empty() && platform::isDirectory(path)) {
    common::programSettings.outputDirectory = path;
    // The directory stays the output directory even if the picker is then left without a choice.
    pickAppendFile();
  } else if (!path.empty() && platform::pathExists(path)) {
    state::searchSettings.outputFile = path;
    state::searchSettings.outputMethod = state::OutputAsciiAppend;
  } else {
    common::nastyGram("That file/directory does not exist!");
  }
}

void pickAppendFile() {
  packets::PickerWindow window;
  window.top = 4;
  window.left = 43;
  window.bottom = common::programSettings.screenLastRow - 4;
  window.right = 60;
  window.borderStyle = kit::BorderSingle;
  window.borderAttr = common::colorOf(common::OutputFileBorder);
  window.textAttr = common::colorOf(common::OutputFileText);
  window.barAttr = common::colorOf(common::OutputFileSelectBar);
  window.onOpen = [] {
    kit::setTitle("[Select File]", kit::TitlePos::Left, common::colorOf(common::OutputFileBorder));
  };
  const packets::PickResult picked = packets::pickFile(
      window, common::withoutTrailingSlash(common::programSettings.outputDirectory) + "/*.*",
      appendExclusions);
  // Only an empty directory gets a message; any other status without a choice returns quietly.
  if (picked.status == packets::PickStatus::NoFiles) {
    common::nastyGram("No Files Found!");
    return;
  }
  if (picked.status != packets::PickStatus::Chosen) return;
  state::searchSettings.outputFile = picked.path;
  state::searchSettings.outputMethod = state::OutputAsciiAppend;
}

void outputMethodMenu() {
  kit::Menu menu = common::pulldownMenu(1, 35, 7, 55);
  menu.items = {
      common::pulldownItem(0, "Screen", 'S', screenTag),
      common::pulldownItem(1, "ASCII (New)", 'A', newTag, enterNewOutputFile),
      common::pulldownItem(2, "ASCII (Append)", 'C', appendTag, enterAppendTarget),
      common::pulldownItem(3, "Create Conference", 'r', conferenceTag, packets::enterConferenceName),
      common::pulldownItem(4, "Printer", 'P', printerTag),
  };
  // A reply packet, or a packet not unpacked by the program, takes no new conference.
  menu.items[3].disabled =
      state::searchSettings.packetKind == state::PacketRep || state::bypassUnpack != 0;
  menu.initialTag = screenTag;
  const int tag = kit::runMenu(menu);
  // Only the screen and printer tags set the method here; the other items' functions set it when
  // their checks pass.
  if (tag == screenTag || tag == printerTag)
    state::searchSettings.outputMethod = static_cast<std::int16_t>(tag - tagBase);
  // The settings panel is redrawn whatever the menu returned, including a leave.
  state::showSettingsPanel();
}

}  // namespace paksift::search
