// The match engine: decides whether one message matches the current SearchSettings.
// A plain substring search per string, folding A-Z only when the search is
// case-insensitive, a leading "!" for NOT and AND/OR between two strings.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "paksift/qwk/packet_files.h"
#include "paksift/search/substring_search.h"

// What one string is searched in. The message text is not copied: `text` points into
// the caller's buffer for Message Body and Entire Message, and only a field or a
// conference name is copied. A message text may hold a NUL (`raw`): the search treats
// it and the rest of the text as blanks, and copies the text into `storage` to do so
// only when a NUL comes before a match. For Entire Message the header bytes are searched
// after the text up to their first NUL, as if they followed it (`tail`).
struct SearchText {
  std::string_view text;
  std::string_view tail;
  bool raw = false;                      // text is a message text that may hold a NUL
  std::vector<char> storage;             // grows to the longest blanked text
  std::array<char, blockSize> header{};  // the header copy `tail` points into
};

// One pair a thread: a scan may read two parts of the file on two threads at once.
extern thread_local SearchText searchText1;
extern thread_local SearchText searchText2;
extern Pattern pattern1;
extern Pattern pattern2;
// 1 = prepare the patterns at the next test; the scan sets it when it starts.
extern std::uint16_t prepareNeeded;

// Fill searchText1 (and searchText2 when negationMode is 2 or more) for a message: its
// header with the effective conference number already stored, and its raw text of
// (block count - 1) * 128 bytes or what the file held of it. `text` must stay valid
// until matchMessage has run. A NUL in the text makes the rest of it blanks.
void buildSearchTexts(const MessageHeader& header, std::string_view text);

// Prepare pattern1 and pattern2 from the search strings when prepareNeeded is set.
void preparePatterns();

// 1 when the message whose texts were built matches, 0 when not. A negationMode
// outside 0..5 (only a damaged QwkSet brings one) matches nothing. A string whose
// `mayOccur` is false is taken as not found without a search (and its text need not
// have been built): the scan knows it does not occur in the message.
int matchMessage(bool mayOccur1 = true, bool mayOccur2 = true);

// Prepare a pattern from a search string (exposed for the match list and tests).
Pattern preparePattern(std::string_view searchString, bool caseInsensitive);
// True when the pattern occurs in the text followed by its tail up to the tail's first
// NUL. An empty pattern is always found. Folding is the pattern's: a lowered pattern byte a-z matches the text
// byte in either case; every other byte only itself.
bool patternFound(const Pattern& pattern, std::string_view text, std::string_view tail = {});

// Start values (tests).
void resetMatchEngine();
