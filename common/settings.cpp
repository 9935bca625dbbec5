#include "common/settings.h"

#include <filesystem>

#include "common/settings_directory.h"
#include "common/strings.h"
#include "platform/atomic_file.h"
#include "platform/files.h"

namespace common {

ProgramSettings programSettings;

namespace {

constexpr ColorTable standardColors = {
    0x38, 0x17, 0x1B, 0x71, 0x1E, 0x17, 0x3E,  // main menu and screen
    0x4E, 0x4F,                                // status messages
    0x08,                                      // shadow
    0x2E, 0x20, 0x2F,                          // settings window
    0x1A, 0x1B, 0x1E, 0x17, 0x3E,              // pull-down menus
    0x4F, 0x4E,                                // misc input
    0x5E, 0x5F,                                // arcname input
    0x71, 0x1E,                                // input file window
    0x5E, 0x5F, 0x70,                          // string input window
    0x74, 0x70, 0x4E,                          // output file window
    0x30, 0x30, 0x7E,                          // message selection
    0x70, 0x02, 0x0B,                          // message viewing
    0x1F, 0x1B,                                // verify window
    0x3B,                                      // selection title
    0x2E, 0x2F,                                // message help
    0x4F, 0x4E,                                // error messages
    0x70,                                      // input file text
};

constexpr std::size_t presetCount = 9;

// Reads the file image item by item; past its end words read as -1 and lines as empty.
struct Reader {
  std::string_view bytes;
  std::size_t pos = 0;

  std::int16_t word() {
    if (bytes.size() - pos < 2) {
      pos = bytes.size();
      return -1;
    }
    auto lo = static_cast<std::uint8_t>(bytes[pos]);
    auto hi = static_cast<std::uint8_t>(bytes[pos + 1]);
    pos += 2;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
  }

  // One line up to and including its LF. The text ends at the first CR or NUL and is
  // kept within maxLen characters without trailing white space: the rule the writer
  // uses, so a loaded line saves back as it was read.
  std::string line(std::size_t maxLen) {
    std::size_t end = bytes.find('\n', pos);
    end = end == std::string_view::npos ? bytes.size() : end + 1;
    std::string_view text = bytes.substr(pos, end - pos);
    pos = end;
    text = text.substr(0, text.find_first_of(std::string_view("\r\n\0", 3)));
    return std::string(trimRight(clip(text, maxLen)));
  }
};

void putWord(std::string& out, std::int16_t value) {
  auto v = static_cast<std::uint16_t>(value);
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

// A text as one line of the file: within its buffer and without anything that would
// end the line early.
void putLine(std::string& out, std::string_view text, std::size_t maxLen) {
  text = text.substr(0, text.find_first_of(std::string_view("\r\n\0", 3)));
  out.append(trimRight(clip(text, maxLen)));
  out.append("\r\n");
}

std::string currentDirectory() {
  std::error_code error;
  std::string dir = std::filesystem::current_path(error).string();
  return error ? std::string(".") : dir;
}

}  // namespace

std::uint8_t colorOf(ColorSlot slot) {
  return static_cast<std::uint8_t>(programSettings.colors[slot] & 0xFF);
}

std::string settingsPath() { return settingsDirectory() + "PAKSIFT.CFG"; }

void setStandardColors() { programSettings.colors = standardColors; }

void setDefaultSettings() {
  programSettings = ProgramSettings{};
  setStandardColors();
  programSettings.unarchiverName = "PKUNZIP.EXE";
  programSettings.archiverName = "PKZIP.EXE";
  programSettings.inputDirectory = currentDirectory();
  programSettings.outputDirectory = programSettings.inputDirectory;
  programSettings.beepLevel = BeepPolite;
  programSettings.screenLastRow = 24;
  programSettings.searchStringCount = 1;
  programSettings.caseInsensitive = 1;
  programSettings.swapOnShell = 0;
}

ProgramSettings decodeSettings(std::string_view bytes) {
  ProgramSettings s;
  Reader in{bytes};
  std::int16_t version = in.word();
  for (auto& color : s.colors) color = in.word();
  s.inputDirectory = in.line(maxDirectoryLength);
  s.outputDirectory = in.line(maxDirectoryLength);
  s.archiverName = in.line(maxProgramNameLength);
  s.unarchiverName = in.line(maxProgramNameLength);
  s.searchStringList[0].clear();
  for (std::size_t i = 1; i <= presetCount; ++i) s.searchStringList[i] = in.line(maxPresetLength);
  s.searchStringCount = in.word();
  s.beepLevel = in.word();
  s.screenLastRow = in.word();
  if (version < settingsFormatVersion) {
    s.caseInsensitive = 1;
    s.swapOnShell = 0;
  } else {
    s.caseInsensitive = in.word();
    s.swapOnShell = in.word();
  }
  return s;
}

std::string encodeSettings(const ProgramSettings& s) {
  std::string out;
  putWord(out, settingsFormatVersion);
  for (auto color : s.colors) putWord(out, color);
  putLine(out, s.inputDirectory, maxDirectoryLength);
  putLine(out, s.outputDirectory, maxDirectoryLength);
  putLine(out, s.archiverName, maxProgramNameLength);
  putLine(out, s.unarchiverName, maxProgramNameLength);
  for (std::size_t i = 1; i <= presetCount; ++i) putLine(out, s.searchStringList[i], maxPresetLength);
  putWord(out, s.searchStringCount);
  putWord(out, s.beepLevel);
  putWord(out, s.screenLastRow);
  putWord(out, s.caseInsensitive);
  putWord(out, s.swapOnShell);
  return out;
}

std::string_view overlongDirectory(const ProgramSettings& s) {
  if (s.inputDirectory.size() > maxDirectoryLength) return "The input directory is longer than 79 characters!";
  if (s.outputDirectory.size() > maxDirectoryLength) return "The output directory is longer than 79 characters!";
  return {};
}

bool loadSettingsFrom(const std::string& path) {
  std::string bytes;
  if (!platform::readWholeFile(path, bytes)) {
    // No file (or one that cannot be opened): the built-in defaults.
    setDefaultSettings();
    return false;
  }
  programSettings = decodeSettings(bytes);
  return true;
}

void loadSettings() { loadSettingsFrom(settingsPath()); }

bool writeSettingsFile(const std::string& path, const ProgramSettings& settings) {
  return platform::replaceFile(path, encodeSettings(settings)).empty();
}

bool saveSettings() {
  if (!makeSettingsDirectory().empty()) return false;
  return writeSettingsFile(settingsPath(), programSettings);
}

}  // namespace common
