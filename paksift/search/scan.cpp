#include "paksift/search/scan.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/popup.h"
#include "common/popups.h"
#include "paksift/packets/conference_table.h"
#include "paksift/packets/new_conference.h"
#include "paksift/qwk/packet_files.h"
#include "paksift/search/browse.h"
#include "paksift/search/collect_matches.h"
#include "paksift/search/nitwit_filter.h"
#include "paksift/search/text_output.h"
#include "paksift/state/match_list.h"
#include "paksift/state/program_state.h"
#include "paksift/state/search_settings.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace paksift::search {

namespace {

std::string messageFilePath() {
  const std::string dir = state::packetDirectory();
  if (state::searchSettings.packetKind == state::PacketRep) {
    // The id comes from the packet's CONTROL.DAT: it may only name a file in the packet.
    const std::string replyFile = packets::conferenceTable.packetId + ".msg";
    return platform::plainFileName(replyFile) ? platform::findNoCase(dir, replyFile) : std::string();
  }
  return platform::findNoCase(dir, "messages.dat");
}

// Sizes the match list by the free memory and takes the room for it at once; false when
// the memory cannot be had.
bool reserveMatches(state::MatchList& matches) {
  const std::optional<std::uint32_t> capacity = state::matchCapacityFor(
      state::freeMemoryOverride ? *state::freeMemoryOverride : platform::freeMemory());
  if (!capacity || *capacity == 0) return false;
  matches.capacity = *capacity;
  try {
    matches.lines.reserve(matches.capacity);
    matches.blocks.reserve(matches.capacity);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The output step, by the output method (filter mode has been handled before).
state::OutputOutcome runOutput(state::MatchList& matches, qwk::PacketStream& stream) {
  switch (state::searchSettings.outputMethod) {
    case state::OutputAsciiNew:
      return saveMarkedMessages(matches, stream, false);
    case state::OutputAsciiAppend:
      return saveMarkedMessages(matches, stream, true);
    case state::OutputPrinter:
      return printMarkedMessages(matches, stream);
    case state::OutputNewConference:
      return packets::createConference(std::span<const std::uint32_t>(matches.blocks));
    default:  // Screen: the match list was the output.
      return state::OutputOutcome::Done;
  }
}

// A reply packet without replies has nothing to scan; a message packet without
// MESSAGES.DAT is broken.
ScanOutcome noMessages() {
  if (state::searchSettings.packetKind == state::PacketRep) {
    common::nastyGram("No Replies Found in this QWK packet!", common::Gram::Notice);
    return {ScanStatus::NothingToScan};
  }
  common::nastyGram("Couldn't Find MESSAGES.DAT File!");
  return {ScanStatus::NoMessageFile};
}

}  // namespace

ScanOutcome scanPacket() {
  if (state::inputPacket.empty()) {
    common::nastyGram("You must define an input packet!");
    return {ScanStatus::NoInputPacket};
  }
  if (state::searchSettings.searchString1.empty()) {
    common::nastyGram("You must define a search string!");
    return {ScanStatus::NoSearchString};
  }
  common::StatusWindow scanning(13, 10, "Scanning");
  const std::string path = messageFilePath();
  qwk::PacketStream stream = qwk::openPacketStream(path);
  if (!stream) {
    scanning.close();
    return noMessages();
  }

  const bool filter = state::searchSettings.filterMode != 0;
  state::MatchList matches;
  if (!filter && !reserveMatches(matches)) {
    state::memoryAllocationError();
    return {ScanStatus::OutOfMemory};
  }

  std::uint32_t stoppedAt = 0;
  ScanOutcome outcome;
  const engine::ScanEnd end = collectMatches(path, matches, !filter, &stoppedAt);
  if (end == engine::ScanEnd::CapacityReached) {
    char text[80];
    std::snprintf(text, sizeof text, "Memory full, scan aborted: %d Matches Found", matches.count());
    common::nastyGram(text);
    outcome.status = ScanStatus::MemoryFull;
  } else if (end == engine::ScanEnd::TooLarge) {
    char text[80];
    std::snprintf(text, sizeof text, "Packet too large, scan stopped at block %u!", stoppedAt);
    common::nastyGram(text);
    outcome.status = ScanStatus::TooLarge;
  } else if (end == engine::ScanEnd::Unreadable) {
    scanning.close();
    return noMessages();
  } else if (end == engine::ScanEnd::FileCut) {
    // What was found so far may be wrong for the file as it is now: nothing is shown or
    // written.
    scanning.close();
    common::nastyGram("The message file was cut short while it was scanned!");
    return {ScanStatus::FileCut};
  }
  scanning.close();

  if (matches.count() == 0) {
    common::nastyGram("No matches found!!", common::Gram::Notice);
    // A scan cut short keeps its failure.
    if (outcome.status == ScanStatus::Done) outcome.status = ScanStatus::NothingMatched;
    return outcome;
  }
  if (filter) {
    outcome.output = filterMatches(matches, stream);
    return outcome;
  }
  if (!common::batchMode) {
    common::completionBeep();
    browseMatches(matches, stream);
  }
  outcome.output = runOutput(matches, stream);
  return outcome;
}

}  // namespace paksift::search
