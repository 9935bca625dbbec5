// The "Search Options" pull-down and the steps that define a search: the field, the
// string (from the list of preset and recent strings, typed anew, or a conference name)
// and the logic between two strings.
#pragma once
#include <optional>

#include "paksift/state/search_settings.h"

namespace paksift::search {

// The list slot the string list opens on, for string #1 and #2.
extern int lastPick1, lastPick2;

// The select function of the bar's "Search Options" item: Single Search, Multiple Search
// or Filter Nitwits, each a sequence of the steps below that stops at the first Esc.
void searchOptionsMenu();
// Steps; which = 1 or 2. Each stores its choice in searchSettings and returns it, or
// nothing when the user left with Esc (or was refused).
std::optional<state::SearchField> chooseSearchField(int which);
// Where defineSearchString took the string from.
struct StringChoice {
  enum class Source { Typed, Listed, Conference };
  Source source = Source::Typed;
  int index = 0;  // the list slot (1-9) or the conference's line in the pick list
  bool operator==(const StringChoice&) const = default;
};
std::optional<StringChoice> defineSearchString(int which);
std::optional<state::SearchLogic> chooseLogic();

// Start values (tests).
void resetSearchMenus();

}  // namespace paksift::search
