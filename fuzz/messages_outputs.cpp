// MESSAGES.DAT through the whole scan of an unattended run, with every output that
// stays inside the scratch directory (text file, new conference, nitwit filter). The
// first bytes choose the search: byte 0 the string from a short list, byte 1 the field,
// byte 2 the case rule and the negation; the rest is the message file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "common/settings.h"
#include "fuzz/fuzz_packet.h"
#include "paksift/packets/conference_table.h"
#include "paksift/search/scan.h"
#include "paksift/state/match_list.h"
#include "paksift/state/program_state.h"
#include "paksift/state/search_settings.h"

using namespace common;
using namespace paksift::packets;
using namespace paksift::search;
using namespace paksift::state;

namespace {

// A CONTROL.DAT listing conferences 0 and 1.
constexpr std::string_view smallControlDat =
    "Fuzz BBS\r\nTown\r\n555-1212\r\nSysop\r\n1,FUZZ\r\n01-01-1995,10:00:00\r\nUSER\r\n\r\n0\r\n0\r\n"
    "1\r\n0\r\nMain Board\r\n1\r\nChat\r\n";

// An unattended run on the scratch directory (/b), little memory for matches, the
// transcript sent to /dev/null; the search definition at its start values.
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
  workDirPrefix = fuzz::scratchDir();
  inputPacket = "MESSAGES.DAT";
  programSettings.outputDirectory = fuzz::scratchDir();
  freeMemoryOverride = 64 * 1024;
  programSettings.beepLevel = 0;  // the completion sounds wait
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  constexpr std::array<std::string_view, 6> strings = {"a", "the", "SMITH", "\xE3", " ", "Re:"};
  prepareRun();
  searchSettings.searchString1 = std::string(strings[data[0] % strings.size()]);
  searchSettings.searchField1 = static_cast<std::int16_t>(data[1] % 6);
  searchSettings.caseInsensitive = data[2] & 1;
  searchSettings.negationMode = static_cast<std::int16_t>((data[2] >> 1) % 3);
  searchSettings.newConferenceName = "Fuzzed";
  const std::string_view messages(reinterpret_cast<const char*>(data) + 3, size - 3);
  struct Output {
    std::int16_t method;
    std::int16_t filter;
  };
  constexpr Output outputs[] = {
      {OutputScreen, 0}, {OutputAsciiNew, 0}, {OutputNewConference, 0}, {OutputScreen, 1}};
  for (const Output& output : outputs) {
    // Index files of earlier runs would pile up and slow every name look-up.
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::scratchDir())) {
      std::error_code ignored;
      std::filesystem::remove_all(entry.path(), ignored);
    }
    fuzz::writeScratch("MESSAGES.DAT", messages);
    fuzz::writeScratch("CONTROL.DAT", smallControlDat);
    const SearchSettings kept = searchSettings;
    loadConferences(fuzz::scratchDir());
    searchSettings = kept;
    searchSettings.outputMethod = output.method;
    searchSettings.filterMode = output.filter;
    searchSettings.outputFile = fuzz::scratchDir() + "OUT.TXT";
    scanPacket();
  }
  return 0;
}
