/*
 * Edits paksift's input and output directories from a pull-down menu that stays open. Each editor
 * takes a path typed into a one-field window and checks that it names an existing directory. It
 * then turns the path into an absolute form without trailing slashes and stores it in
 * programSettings only when it also fits maxDirectoryLength.
 */
#include <filesystem>
#include <string>

#include "common/menus.h"
#include "common/path_field.h"
#include "pakconf/entry_window.h"
#include "pakconf/error_box.h"
#include "pakconf/menu_items.h"
#include "pakconf/settings_editors.h"
#include "platform/files.h"

namespace pakconf {

namespace {

constexpr int directoryFieldLength = 65;

// A relative directory as an absolute path (pakconf and paksift may start in
// different directories); an absolute one as typed. Without a trailing '/' but for
// the root itself.
std::string storedForm(std::string dir) {
  // Precondition: dir is not empty. If absolute() fails, the relative text is kept as typed. For
  // example, "mail/../in" typed in /home/u becomes "/home/u/in".
  if (dir.front() != '/') {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    if (!error) dir = absolute.lexically_normal().string();
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

void editDirectory(std::string& value, std::string_view title) {
  const EntryWindow window{11,
                           8,
                           13,
                           67,
                           common::MiscInputBorder,
                           common::MiscInputText,
                           title,
                           2,
                           common::pathFieldLength(directoryFieldLength, value),
                           kit::CharClass::FileName,
                           true};
  // Esc, or a window that could not open, leaves value unchanged.
  std::optional<std::string> typed = editInWindow(window, value);
  if (!typed) return;
  std::string dir = *typed;
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (dir.empty() || !platform::isDirectory(dir)) {
    showError("That directory does not exist!");
    return;
  }
  dir = storedForm(dir);
  // Checked on the stored form, since making a relative path absolute can lengthen it.
  if (dir.size() > common::maxDirectoryLength) {
    showError("That directory is longer than 79 characters!");
    return;
  }
  value = dir;
}

enum DirectoryTag { InputTag = 1, OutputTag };

}  // namespace

void editInputDirectory() {
  editDirectory(common::programSettings.inputDirectory, "\xB5Source Directory for QWK/REP Files:\xC6");
}

void editOutputDirectory() {
  editDirectory(common::programSettings.outputDirectory, "\xB5Output Directory for Files:\xC6");
}

void directoryMenu() {
  kit::Menu menu = common::pulldownMenu(3, 22, 6, 41);
  menu.textOffset = 0;  // the item texts begin with their own blank
  menu.items = {
      common::pulldownItem(0, " Input Directory", 'I', InputTag, editInputDirectory),
      common::pulldownItem(1, " Output Directory", 'O', OutputTag, editOutputDirectory),
  };
  menu.initialTag = InputTag;
  menu.staysOpen = true;
  kit::runMenu(menu);
}

}  // namespace pakconf
