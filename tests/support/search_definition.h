// A search definition written compactly in a test table, and putting it in force.
#pragma once
#include <string>

#include "paksift/state/search_settings.h"

using namespace paksift::state;

struct SearchDefinition {
  std::string s1, s2;
  int f1 = FieldEntireMessage, f2 = FieldEntireMessage, mode = 0, logic = 0, ci = 1;
};

// Copies the strings, fields, negation mode, logic and case rule into searchSettings.
inline void applySearch(const SearchDefinition& s) {
  searchSettings.searchString1 = s.s1;
  searchSettings.searchString2 = s.s2;
  searchSettings.searchField1 = static_cast<std::int16_t>(s.f1);
  searchSettings.searchField2 = static_cast<std::int16_t>(s.f2);
  searchSettings.negationMode = static_cast<std::int16_t>(s.mode);
  searchSettings.logic = static_cast<std::int16_t>(s.logic);
  searchSettings.caseInsensitive = static_cast<std::int16_t>(s.ci);
}
