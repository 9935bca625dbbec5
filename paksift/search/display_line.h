// The match list's line for one matching message.
#pragma once
#include "paksift/qwk/packet_files.h"
#include "paksift/state/match_list.h"

namespace paksift::search {

// The display line of a matching message: marked, with To, From and the start of Subject.
state::DisplayLine makeDisplayLine(const qwk::MessageHeader& header);

}  // namespace paksift::search
