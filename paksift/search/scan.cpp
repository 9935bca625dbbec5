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
void runOutput(MatchList& matches, PacketStream& stream) {
  switch (searchSettings.outputMethod) {
    case OutputAsciiNew:
      saveMarkedMessages(matches, stream, false);
      break;
    case OutputAsciiAppend:
      saveMarkedMessages(matches, stream, true);
      break;
    case OutputPrinter:
      printMarkedMessages(matches, stream);
      break;
    case OutputNewConference:
      createConference(std::span<const std::uint32_t>(matches.blocks));
      break;
    default:  // Screen: the match list was the output.
      break;
  }
}

// A reply packet without replies has nothing to scan; a message packet without
// MESSAGES.DAT is broken.
void noMessagesGram() {
  if (searchSettings.packetKind == PacketRep)
    nastyGram("No Replies Found in this QWK packet!", Gram::Notice);
  else
    nastyGram("Couldn't Find MESSAGES.DAT File!");
}

}  // namespace

void scanPacket() {
  if (inputPacket.empty()) {
    nastyGram("You must define an input packet!");
    return;
  }
  if (searchSettings.searchString1.empty()) {
    nastyGram("You must define a search string!");
    return;
  }
  StatusWindow scanning(13, 10, "Scanning");
  const std::string path = messageFilePath();
  PacketStream stream = openPacketStream(path);
  if (!stream) {
    scanning.close();
    noMessagesGram();
    return;
  }

  const bool filter = searchSettings.filterMode != 0;
  MatchList matches;
  if (!filter && !reserveMatches(matches)) {
    memoryAllocationError();
    return;
  }

  std::uint32_t stoppedAt = 0;
  const ScanEnd end = collectMatches(path, matches, !filter, &stoppedAt);
  if (end == ScanEnd::CapacityReached) {
    char text[80];
    std::snprintf(text, sizeof text, "Memory full, scan aborted: %d Matches Found", matches.count());
    nastyGram(text);
  } else if (end == ScanEnd::TooLarge) {
    char text[80];
    std::snprintf(text, sizeof text, "Packet too large, scan stopped at block %u!", stoppedAt);
    nastyGram(text);
  } else if (end == ScanEnd::Unreadable) {
    scanning.close();
    noMessagesGram();
    return;
  } else if (end == ScanEnd::FileCut) {
    // What was found so far may be wrong for the file as it is now: nothing is shown or
    // written.
    scanning.close();
    nastyGram("The message file was cut short while it was scanned!");
    return;
  }
  scanning.close();

  if (matches.count() == 0) {
    nastyGram("No matches found!!", Gram::Notice);
    return;
  }
  if (filter) {
    filterMatches(matches, stream);
    return;
  }
  if (!batchMode) {
    completionBeep();
    browseMatches(matches, stream);
  }
  runOutput(matches, stream);
}
