// The scan of the current search: the query SearchSettings define, run by the search
// engine over a message file into a match list.
#pragma once
#include <cstdint>
#include <string>

#include "paksift/engine/query.h"
#include "paksift/engine/scan_message_file.h"
#include "paksift/state/match_list.h"
#include "paksift/state/search_settings.h"

namespace paksift::search {

// The query of a search definition. A field code outside the list is Entire Message; a
// negation code outside the list matches nothing.
engine::Query queryFor(const state::SearchSettings& settings);

// Read every message of the message file at `path` forward from block 1 and record the
// ones the current SearchSettings match into `matches` (display lines too when
// `keepLines`), up to matches.capacity when it is not 0. Shows no message itself.
// `lastIndex` receives the header block index at which the read stopped.
engine::ScanEnd collectMatches(const std::string& path, state::MatchList& matches, bool keepLines,
                               std::uint32_t* lastIndex = nullptr);

// The options of the program's scans (tests: read hooks).
extern engine::ScanOptions programScanOptions;

}  // namespace paksift::search
