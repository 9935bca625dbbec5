// The match list's line for one matching message.
#pragma once
#include "paksift/qwk/packet_files.h"
#include "paksift/state/match_list.h"

// The display line of a matching message: marked, with To, From and the start of Subject.
DisplayLine makeDisplayLine(const MessageHeader& header);
