// The match engine: decides whether one message matches the current SearchSettings.
// A plain substring search per string, folding A-Z only when the search is
// case-insensitive, a leading "!" for NOT and AND/OR between two strings.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "paksift/packets/packet_files.h"

// What one string is searched in. The message text is not copied: `text` points into
// the caller's buffer for Message Body and Entire Message, and only a field, a
// conference name or a text holding a NUL byte is copied into `storage`. For Entire
// Message the header bytes up to their first NUL are searched after the text, as if
// they followed it (`tail`).
struct SearchText {
  std::string_view text;
  std::string_view tail;
  std::vector<char> storage;           // grows to the longest copied text
  std::array<char, blockSize> header{};  // the header copy `tail` points into
};

// A prepared pattern: the string without a leading "!", lowered when the search is
// case-insensitive, with the OR mask that makes a text byte compare folded.
struct Pattern {
  std::string bytes;
  std::string orMask;  // 0x20 at lower-case letters of a case-insensitive pattern, else 0
};

extern SearchText searchText1;
extern SearchText searchText2;
extern Pattern pattern1;
extern Pattern pattern2;
// 1 = prepare the patterns at the next test; the scan sets it when it starts.
extern std::uint16_t prepareNeeded;

// Fill searchText1 (and searchText2 when negationMode is 2 or more) for a message: its
// header with the effective conference number already stored, and its raw text of
// (block count - 1) * 128 bytes or what the file held of it. `text` must stay valid
// until matchMessage has run. A NUL in the text makes the rest of it blanks.
void buildSearchTexts(const MessageHeader& header, std::string_view text);

// 1 when the message whose texts were built matches, 0 when not. A negationMode
// outside 0..5 (only a damaged QwkSet brings one) matches nothing.
int matchMessage();

// Prepare a pattern from a search string (exposed for the match list and tests).
Pattern preparePattern(std::string_view searchString, bool caseInsensitive);
// True when the pattern occurs in the text followed by its tail. An empty pattern is
// always found. Folding is the pattern's: a lowered pattern byte a-z matches the text
// byte in either case; every other byte only itself.
bool patternFound(const Pattern& pattern, std::string_view text, std::string_view tail = {});

// Start values (tests).
void resetMatchEngine();
