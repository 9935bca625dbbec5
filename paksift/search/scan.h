// "Go!": scan the unpacked packet and hand the matches to the chosen output.
#pragma once
#include <cstdint>
#include <string>

#include "paksift/search/message_walk.h"

struct MatchList;

void scanPacket();

// Read every message of the message file at `path` forward from block 1 and record the
// ones the current SearchSettings match into `matches` (display lines too when
// `keepLines`), up to matches.capacity when it is not 0. Shows no message itself.
// `lastIndex` receives the header block index at which the read stopped.
ScanEnd collectMatches(const std::string& path, MatchList& matches, bool keepLines,
                       std::uint32_t* lastIndex = nullptr);
