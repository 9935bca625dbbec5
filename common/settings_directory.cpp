/*
 * Finds the settings directory in two steps: currentSettingsPlaces gathers this process's places
 * (two environment variables, the executable's directory and whether it may be written, the home
 * directory), and chooseSettingsDirectory picks one of them by a fixed priority. settingsDirectory
 * runs both steps on every call, so a change to the environment counts from the next call.
 * makeSettingsDirectory creates the chosen directory with its parents before a save.
 */
#include "common/settings_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace common {

namespace {

std::string withSlash(std::string dir) {
  // An empty directory becomes "/", so the result always ends in exactly one '/' and the callers
  // can append a file name straight to it.
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string homeDirectory() {
  std::string home = environment("HOME");
  if (!home.empty()) return home;
  // Only when HOME is empty or unset; "" when the password entry gives nothing either.
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

}  // namespace

std::string chooseSettingsDirectory(const SettingsPlaces& places) {
  if (!places.paksiftHome.empty()) return withSlash(places.paksiftHome);
  if (places.programDirectoryWritable) return withSlash(places.programDirectory);
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base directory
  // rules ask.
  if (places.xdgConfigHome.starts_with('/')) return withSlash(places.xdgConfigHome) + "paksift/";
  if (!places.home.empty()) return withSlash(places.home) + ".config/paksift/";
  // No home at all: the executable's directory is the only place left.
  return withSlash(places.programDirectory);
}

SettingsPlaces currentSettingsPlaces() {
  SettingsPlaces places;
  places.paksiftHome = environment("PAKSIFT_HOME");
  places.programDirectory = platform::programDirectory();
  // access checks the real user's permission, and this result decides the second choice of the
  // rule.
  places.programDirectoryWritable = access(places.programDirectory.c_str(), W_OK) == 0;
  places.xdgConfigHome = environment("XDG_CONFIG_HOME");
  places.home = homeDirectory();
  return places;
}

std::string settingsDirectory() { return chooseSettingsDirectory(currentSettingsPlaces()); }

std::string makeSettingsDirectory() {
  std::string dir = settingsDirectory();
  std::error_code error;
  // create_directories reports no error for a directory that already exists, so saving again does
  // not fail.
  std::filesystem::create_directories(dir, error);
  if (error) return "Unable to create " + dir + ": " + error.message();
  return "";
}

}  // namespace common
