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

namespace {

std::string messageFilePath() {
  const std::string dir = packetDirectory();
  if (searchSettings.packetKind == PacketRep) {
    // The id comes from the packet's CONTROL.DAT: it may only name a file in the packet.
    const std::string replyFile = conferenceTable.packetId + ".msg";
    return platform::plainFileName(replyFile) ? platform::findNoCase(dir, replyFile) : std::string();
  }
  return platform::findNoCase(dir, "messages.dat");
}

// Sizes the match list by the free memory and takes the room for it at once; false when
// the memory cannot be had.
bool reserveMatches(MatchList& matches) {
  const std::optional<std::uint32_t> capacity =
      matchCapacityFor(freeMemoryOverride ? *freeMemoryOverride : platform::freeMemory());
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
OutputOutcome runOutput(MatchList& matches, PacketStream& stream) {
  switch (searchSettings.outputMethod) {
    case OutputAsciiNew:
      return saveMarkedMessages(matches, stream, false);
    case OutputAsciiAppend:
      return saveMarkedMessages(matches, stream, true);
    case OutputPrinter:
      return printMarkedMessages(matches, stream);
    case OutputNewConference:
      return createConference(std::span<const std::uint32_t>(matches.blocks));
    default:  // Screen: the match list was the output.
      return OutputOutcome::Done;
  }
}

// A reply packet without replies has nothing to scan; a message packet without
// MESSAGES.DAT is broken.
ScanOutcome noMessages() {
  if (searchSettings.packetKind == PacketRep) {
    nastyGram("No Replies Found in this QWK packet!", Gram::Notice);
    return {ScanStatus::NothingToScan};
  }
  nastyGram("Couldn't Find MESSAGES.DAT File!");
  return {ScanStatus::NoMessageFile};
}

}  // namespace

ScanOutcome scanPacket() {
  if (inputPacket.empty()) {
    nastyGram("You must define an input packet!");
    return {ScanStatus::NoInputPacket};
  }
  if (searchSettings.searchString1.empty()) {
    nastyGram("You must define a search string!");
    return {ScanStatus::NoSearchString};
  }
  StatusWindow scanning(13, 10, "Scanning");
  const std::string path = messageFilePath();
  PacketStream stream = openPacketStream(path);
  if (!stream) {
    scanning.close();
    return noMessages();
  }

  const bool filter = searchSettings.filterMode != 0;
  MatchList matches;
  if (!filter && !reserveMatches(matches)) {
    memoryAllocationError();
    return {ScanStatus::OutOfMemory};
  }

  std::uint32_t stoppedAt = 0;
  ScanOutcome outcome;
  const ScanEnd end = collectMatches(path, matches, !filter, &stoppedAt);
  if (end == ScanEnd::CapacityReached) {
    char text[80];
    std::snprintf(text, sizeof text, "Memory full, scan aborted: %d Matches Found", matches.count());
    nastyGram(text);
    outcome.status = ScanStatus::MemoryFull;
  } else if (end == ScanEnd::TooLarge) {
    char text[80];
    std::snprintf(text, sizeof text, "Packet too large, scan stopped at block %u!", stoppedAt);
    nastyGram(text);
    outcome.status = ScanStatus::TooLarge;
  } else if (end == ScanEnd::Unreadable) {
    scanning.close();
    return noMessages();
  } else if (end == ScanEnd::FileCut) {
    // What was found so far may be wrong for the file as it is now: nothing is shown or
    // written.
    scanning.close();
    nastyGram("The message file was cut short while it was scanned!");
    return {ScanStatus::FileCut};
  }
  scanning.close();

  if (matches.count() == 0) {
    nastyGram("No matches found!!", Gram::Notice);
    // A scan cut short keeps its failure.
    if (outcome.status == ScanStatus::Done) outcome.status = ScanStatus::NothingMatched;
    return outcome;
  }
  if (filter) {
    outcome.output = filterMatches(matches, stream);
    return outcome;
  }
  if (!batchMode) {
    completionBeep();
    browseMatches(matches, stream);
  }
  outcome.output = runOutput(matches, stream);
  return outcome;
}
