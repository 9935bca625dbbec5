// Marked matches as plain text with CR LF line ends: to a file (new or appended) or to
// the printer.
#pragma once
#include <cstdint>
#include <cstdio>

#include "paksift/qwk/packet_files.h"
#include "paksift/state/match_list.h"
#include "paksift/state/output_outcome.h"

namespace paksift::search {

// Write the message whose header is at headerIndex: separator, three heading lines, rule,
// then every text line. False when the message cannot be read or a write failed.
bool writeMessage(std::uint32_t headerIndex, qwk::PacketStream& packetStream, std::FILE* outStream);

// The save output (ASCII New: append = false; ASCII Append: true): asks, writes every
// marked match to searchSettings.outputFile and reports.
state::OutputOutcome saveMarkedMessages(const state::MatchList& matches, qwk::PacketStream& packetStream,
                                        bool append);
// The print output: asks, tests the printer, prints every marked match and reports.
state::OutputOutcome printMarkedMessages(const state::MatchList& matches,
                                         qwk::PacketStream& packetStream);

}  // namespace paksift::search
