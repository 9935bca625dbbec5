/*
 * Holds the single current search definition and resets it to its defaults.
 */
#include "paksift/state/search_settings.h"

namespace paksift::state {

SearchSettings searchSettings;

void resetSearchSettings() { searchSettings = SearchSettings{}; }

}  // namespace paksift::state
