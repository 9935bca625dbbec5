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

using namespace paksift::packets;
using namespace paksift::search;
using namespace paksift::state;

inline void setConferences(const std::vector<std::pair<int, std::string>>& entries) {
  resetConferenceTable();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    conferenceTable.numbers[i] = static_cast<std::int16_t>(entries[i].first);
    conferenceTable.names[i] = entries[i].second;
  }
  conferenceTable.highestIndex = static_cast<std::int16_t>(entries.size() - 1);
}

struct SearchTest : ::testing::Test {
  void SetUp() override {
    resetProgramState();
    resetSearchSettings();
    freeMemoryOverride.reset();
    setConferences({{0, "Main Board"}, {5, "General Chat"}, {7, "Generalities"},
                    {300, "Three Hundred"}});
  }
  void TearDown() override {
    programScanOptions = {};
    freeMemoryOverride.reset();
    resetProgramState();
  }
};
