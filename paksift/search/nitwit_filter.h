// The nitwit filter: matching messages are blanked in place, their sender replaced.
#pragma once
#include <cstdint>
#include <string_view>

#include "paksift/qwk/packet_files.h"
#include "paksift/state/match_list.h"
#include "paksift/state/output_outcome.h"

namespace paksift::search {

constexpr std::string_view nitwitNotice = "This message has been filtered by Paksift!\xE3";
constexpr std::string_view nitwitName = "<A Nitwit!>              ";

// Overwrite one message: every text byte but the line ends becomes a blank, the notice
// goes over the start of the text, From becomes the nitwit name. The header is written
// back with its conference bytes as read; a message cut short by the end of the file is
// rewritten only as far as it was read. False when it cannot be read or written.
bool filterMessage(std::uint32_t headerIndex, qwk::PacketStream& packetStream);

// The filter output: asks (with the beep and the match count), then filters every match
// and reports.
state::OutputOutcome filterMatches(const state::MatchList& matches, qwk::PacketStream& packetStream);

}  // namespace paksift::search
