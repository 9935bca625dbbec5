// A search definition written compactly in a test table, and putting it in force.
#pragma once
#include <string>

#include "paksift/state/search_settings.h"

struct SearchDefinition {
  std::string s1, s2;
  int f1 = paksift::state::FieldEntireMessage, f2 = paksift::state::FieldEntireMessage, mode = 0, logic = 0, ci = 1;
};

// Copies the strings, fields, negation mode, logic and case rule into searchSettings.
inline void applySearch(const SearchDefinition& s) {
  paksift::state::searchSettings.searchString1 = s.s1;
  paksift::state::searchSettings.searchString2 = s.s2;
  paksift::state::searchSettings.searchField1 = static_cast<std::int16_t>(s.f1);
  paksift::state::searchSettings.searchField2 = static_cast<std::int16_t>(s.f2);
  paksift::state::searchSettings.negationMode = static_cast<std::int16_t>(s.mode);
  paksift::state::searchSettings.logic = static_cast<std::int16_t>(s.logic);
  paksift::state::searchSettings.caseInsensitive = static_cast<std::int16_t>(s.ci);
}
