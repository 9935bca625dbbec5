// Browsing the matches of an interactive scan: the match list, and the reader on the
// message chosen there, stepping through the marked messages.
#pragma once
#include "paksift/qwk/packet_files.h"
#include "paksift/state/match_list.h"

namespace paksift::search {

// Runs until the user leaves the match list. A reply killed or revived in the reader
// has its active flag written back into the message file (packetChanged is then set).
void browseMatches(state::MatchList& matches, qwk::PacketStream& stream);

}  // namespace paksift::search
