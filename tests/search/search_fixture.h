// Shared set-up of the search tests: clean program state and a small conference table.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/popup.h"
#include "paksift/state/program_state.h"
#include "paksift/packets/conference_table.h"
#include "paksift/search/collect_matches.h"
#include "paksift/state/match_list.h"
#include "paksift/state/search_settings.h"

// Fills table slots 0 to n−1 in order. highestIndex ends up as the index of the last entry, not a
// count.
inline void setConferences(const std::vector<std::pair<int, std::string>>& entries) {
  paksift::packets::resetConferenceTable();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    paksift::packets::conferenceTable.numbers[i] = static_cast<std::int16_t>(entries[i].first);
    paksift::packets::conferenceTable.names[i] = entries[i].second;
  }
  paksift::packets::conferenceTable.highestIndex = static_cast<std::int16_t>(entries.size() - 1);
}

// Each test starts from reset program state, reset search settings, no memory override and
// conferences 0, 5, 7 and 300. TearDown also clears programScanOptions, so a hook set by one test
// can't run in the next.
struct SearchTest : ::testing::Test {
  void SetUp() override {
    paksift::state::resetProgramState();
    paksift::state::resetSearchSettings();
    paksift::state::freeMemoryOverride.reset();
    setConferences({{0, "Main Board"}, {5, "General Chat"}, {7, "Generalities"},
                    {300, "Three Hundred"}});
  }
  void TearDown() override {
    paksift::search::programScanOptions = {};
    paksift::state::freeMemoryOverride.reset();
    paksift::state::resetProgramState();
  }
};
