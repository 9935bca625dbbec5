// The "Search Options" pull-down and the steps that define a search: the field, the
// string (from the list of preset and recent strings, typed anew, or a conference name)
// and the logic between two strings.
#pragma once

// The list slot the string list opens on, for string #1 and #2.
extern int lastPick1, lastPick2;

// The select function of the bar's "Search Options" item: Single Search, Multiple Search
// or Filter Nitwits, each a sequence of the steps below that stops at the first Esc.
void searchOptionsMenu();
// Steps; which = 1 or 2. Each returns -1 when the user left with Esc (or was refused).
// chooseSearchField: the chosen tag (50 + field code).
int chooseSearchField(int which);
// defineSearchString: 0 for a new string, the list slot (1-9) or the conference index.
int defineSearchString(int which);
// chooseLogic: 20 AND, 21 OR.
int chooseLogic();

// Start values (tests).
void resetSearchMenus();
