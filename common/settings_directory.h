// The one directory that holds PAKSIFT.CFG and PAKSIFT.SET, found the same way by
// both programs: $PAKSIFT_HOME if set; else the directory of the running executable
// when the user may write there (a personal copy keeps its files beside it); else
// $XDG_CONFIG_HOME/paksift, or ~/.config/paksift when that is unset.
#pragma once
#include <string>

namespace common {

// What the rule looks at; empty texts stand for unset variables.
struct SettingsPlaces {
  std::string paksiftHome;
  std::string programDirectory;  // ends in '/'
  bool programDirectoryWritable = false;
  std::string xdgConfigHome;
  std::string home;
};

// The rule itself, on given places. The result ends in '/'.
std::string chooseSettingsDirectory(const SettingsPlaces& places);
// The places of this process (environment, /proc/self/exe, the password entry for a
// missing HOME).
SettingsPlaces currentSettingsPlaces();
// The settings directory of this process, ending in '/'.
std::string settingsDirectory();
// Creates the settings directory with any missing parents, so the first save in a
// fresh account works. Returns "" or an error text naming the directory.
std::string makeSettingsDirectory();

}  // namespace common
