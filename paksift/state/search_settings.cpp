#include "paksift/state/search_settings.h"

SearchSettings searchSettings;

void resetSearchSettings() { searchSettings = SearchSettings{}; }
