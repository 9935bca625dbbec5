/*
 * Defines the global searchSettings and resets it to its default-constructed values.
 */
#include "paksift/search/search_settings.h"

SearchSettings searchSettings;

void resetSearchSettings() { searchSettings = SearchSettings{}; }
