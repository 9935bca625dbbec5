#include "fuzz/fuzz_packet.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/popup.h"
#include "common/settings.h"
#include "paksift/packets/conference_table.h"
#include "paksift/search/scan.h"
#include "paksift/state/match_list.h"
#include "paksift/state/program_state.h"
#include "paksift/state/search_settings.h"

namespace fuzz {

namespace {

struct Scratch {
  std::string path;
  Scratch() {
    // In memory where there is such a filesystem: the outputs flush every file they
    // write, which on a disk would slow each run a hundredfold.
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/paksift-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    path = pattern + "/";
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

std::string oneMessageFile() {
  std::string header(128, ' ');
  header.replace(1, 7, "1      ");
  header.replace(46, 4, "JOHN");
  header.replace(116, 6, "2     ");
  header[122] = static_cast<char>(0xE1);
  header[123] = 0;
  header[124] = 0;
  std::string text(128, ' ');
  text.replace(0, 6, "hello\xE3");
  return std::string(128, ' ') + header + text;
}

const std::string& scratchDir() {
  static Scratch scratch;
  return scratch.path;
}

std::string writeScratch(std::string_view name, std::string_view bytes) {
  std::string path = scratchDir() + std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

void prepareRun() {
  static bool silenced = false;
  if (!silenced) {
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    allocateConferenceTable();
    silenced = true;
  }
  resetProgramState();
  resetSearchSettings();
  batchMode = 1;
  bypassUnpack = 1;
  workDirPrefix = scratchDir();
  inputPacket = "MESSAGES.DAT";
  programSettings.outputDirectory = scratchDir();
  freeMemoryOverride = 64 * 1024;
  programSettings.beepLevel = 0;  // the completion sounds wait
}

void scanWithEveryOutput(std::string_view messagesDat, std::string_view controlDat) {
  struct Output {
    std::int16_t method;
    std::int16_t filter;
  };
  constexpr Output outputs[] = {
      {OutputScreen, 0}, {OutputAsciiNew, 0}, {OutputNewConference, 0}, {OutputScreen, 1}};
  for (const Output& output : outputs) {
    // Index files of earlier runs would pile up and slow every name look-up.
    for (const auto& entry : std::filesystem::directory_iterator(scratchDir())) {
      std::error_code ignored;
      std::filesystem::remove_all(entry.path(), ignored);
    }
    writeScratch("MESSAGES.DAT", messagesDat);
    writeScratch("CONTROL.DAT", controlDat);
    const SearchSettings kept = searchSettings;
    loadConferences(scratchDir());
    searchSettings = kept;
    searchSettings.outputMethod = output.method;
    searchSettings.filterMode = output.filter;
    searchSettings.outputFile = scratchDir() + "OUT.TXT";
    scanPacket();
  }
}

}  // namespace fuzz
