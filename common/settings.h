// PAKSIFT.CFG: colours, screen size, directories, archiver names, preset search
// strings, beep level and two switches. Read by both programs, written by pakconf.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// ColorTable slots.
enum ColorSlot : int {
  MainFill = 0, MainLastLine, MainMenuText, MainHelpText, MainSelectChar, MainNonselectable,
  MainSelectBar, StatusBorder, StatusText, Shadow, SettingsBorder, SettingsTitle, SettingsText,
  PulldownBorder, PulldownMenuText, PulldownSelectChar, PulldownNonselectable, PulldownSelectBar,
  MiscInputBorder, MiscInputText, ArcnameBorder, ArcnameText, InputFileBorder, InputFileSelectBar,
  StringInputBorder, StringInputText, StringInputSelectBar, OutputFileBorder, OutputFileText,
  OutputFileSelectBar, SelectionBorder, SelectionText, SelectionBar, ViewingTitle, ViewingBorder,
  ViewingText, VerifyBorder, VerifyText, SelectionTitle, MsgHelpBorder, MsgHelpText, ErrorBorder,
  ErrorText, InputFileText,
  ColorSlotCount
};

using ColorTable = std::array<std::int16_t, ColorSlotCount>;

// beepLevel: the sound completionBeep makes.
enum BeepLevel : std::int16_t { BeepNone = 0, BeepPolite = 1, BeepModerate = 2, BeepClattermonks = 3 };

struct ProgramSettings {
  ColorTable colors{};
  std::string inputDirectory;    // at most 79 characters
  std::string outputDirectory;   // at most 79 characters
  std::string archiverName;      // at most 15 characters
  std::string unarchiverName;    // at most 15 characters
  std::array<std::string, 10> searchStringList;  // entry 0 is the empty line; at most 49
  std::int16_t searchStringCount = 1;
  std::int16_t beepLevel = BeepPolite;
  std::int16_t screenLastRow = 24;
  std::int16_t caseInsensitive = 1;
  std::int16_t swapOnShell = 0;
};

extern ProgramSettings programSettings;

// The attribute of a ColorTable slot (low byte).
std::uint8_t colorOf(ColorSlot slot);

// PAKSIFT.CFG in the settings directory (common/settings_directory.h).
std::string settingsPath();
// Fill programSettings from the file, or with the defaults when it does not exist.
void loadSettings();
// Write programSettings to the file, creating the settings directory when it is
// missing (through a temporary file renamed over it, so a
// failed write leaves the old file as it was). Shows nothing: on success (true) the
// caller shows settingsWrittenNotice, on failure (false) it reports settingsCreateError.
bool saveSettings();
inline constexpr std::string_view settingsWrittenNotice = "PAKSIFT.CFG Successfully Written.";
inline constexpr std::string_view settingsCreateError = "Couldn't create PAKSIFT.CFG!";
// Why the settings cannot be written without cutting a directory (the file keeps
// maxDirectoryLength characters of each): the message for the first such directory, or
// "" when all fit.
std::string_view overlongDirectory(const ProgramSettings& settings);
void setStandardColors();
// The built-in defaults (what loadSettings gives without a file).
void setDefaultSettings();

// File format, for loadSettings/saveSettings and tests.
constexpr std::int16_t settingsFormatVersion = 30;
std::string encodeSettings(const ProgramSettings& settings);
// Decodes a file image as the loader reads it: a file that ends early leaves the
// remaining texts empty and gives -1 for each remaining word.
ProgramSettings decodeSettings(std::string_view bytes);
// loadSettings and saveSettings on a given path. loadSettingsFrom returns false when
// there was no file to read (programSettings then holds the defaults).
bool loadSettingsFrom(const std::string& path);
bool writeSettingsFile(const std::string& path, const ProgramSettings& settings);

// Longest texts the record keeps (the rest of a longer line is dropped on loading).
constexpr std::size_t maxDirectoryLength = 79;
constexpr std::size_t maxProgramNameLength = 15;
constexpr std::size_t maxPresetLength = 49;

}  // namespace common
