#include "paksift/qwksets/batch_run.h"

#include <cstdio>
#include <string>

#include "kit/interrupt.h"
#include "paksift/state/banner.h"
#include "common/popups.h"
#include "paksift/state/program_state.h"
#include "paksift/packets/archiver.h"
#include "paksift/packets/conference_table.h"
#include "paksift/qwksets/qwkset_file.h"
#include "paksift/search/scan.h"
#include "paksift/state/search_settings.h"
#include "platform/files.h"

namespace paksift::qwksets {

namespace {

// The packet directory whose CONTROL.DAT (or reply file) the sets search.
std::string batchPacketPrefix() {
  if (!state::bypassUnpack) return packets::workDirPath;
  return state::workDirPrefix.empty() ? std::string("./") : state::workDirPrefix;
}

// The conference table depends on the packet kind (a reply packet names its reply file
// through it), so it is loaded with the kind of the set about to run. False when a
// failure was reported.
bool loadConferencesForKind(std::int16_t kind) {
  state::searchSettings.packetKind = kind;
  return packets::loadConferences(batchPacketPrefix());
}

}  // namespace

int runBatch() {
  std::printf("\n%s", state::usageBannerLine().c_str());
  std::printf("\n\nProcessing Qwksets on file: %s\n", state::inputPacket.c_str());
  std::fflush(stdout);
  if (state::inputPacket.empty()) {
    common::nastyGram("You must define an input packet!");
    return BatchNotRun;
  }
  const std::string setPath = qwkSetPath();
  if (!platform::pathExists(setPath)) {
    common::nastyGram("There are no QwkSets defined!");
    return BatchNotRun;
  }
  auto sets = readQwkSets(setPath);
  if (!sets) {
    common::nastyGram("Unable to read PAKSIFT.SET!");
    return BatchNotRun;
  }
  // A file without one whole set (empty, or cut short) defines none: nothing would run.
  if (sets->empty()) {
    common::nastyGram("There are no QwkSets defined!");
    return BatchNotRun;
  }
  // Under /b the start-up loaded the table as a message packet.
  std::int16_t loadedKind = state::PacketQwk;
  if (!state::bypassUnpack) {
    int code = packets::unpackPacket(state::inputPacket);
    if (code != 0) {
      packets::reportArchiverError("Unarchiver", code);
      return BatchNotRun;
    }
    loadedKind = recordWord(sets->front(), qwkset::packetKind);
    // Reported, but the run's status counts only the sets' own steps.
    static_cast<void>(loadConferencesForKind(loadedKind));
  }
  // The status of the sets that ran: a failure reported by any of their steps (the
  // table loaded for a set, its scan, its output) fails the run; a notice does not.
  bool setFailed = false;
  for (const auto& record : *sets) {
    // Asked to end (a hang-up or kill): the sets not yet run are left for the shutdown.
    if (kit::shutdownSignal() != 0) return BatchSetFailed;
    std::printf("\tQwkset Description: %s\n", recordDescription(record).c_str());
    std::fflush(stdout);
    recallRecord(record);
    if (state::searchSettings.packetKind != loadedKind) {
      loadedKind = state::searchSettings.packetKind;
      if (!loadConferencesForKind(loadedKind)) setFailed = true;
    }
    if (search::scanPacket().failed()) setFailed = true;
    if (state::earlyExitStatus != 0) return BatchSetFailed;
  }
  return setFailed ? BatchSetFailed : BatchDone;
}

}  // namespace paksift::qwksets
