// The compiled form of a Query: decides whether one message matches. A plain substring
// search per string, folding A-Z only when the search is case-insensitive, NOT and
// AND/OR between two strings.
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "paksift/engine/query.h"
#include "paksift/engine/substring_search.h"
#include "paksift/qwk/packet_files.h"

namespace paksift::engine {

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
  std::array<char, qwk::blockSize> header{};  // the header copy `tail` points into
};

// The texts of one message for the two strings: scratch space of whoever reads messages
// (each reading thread has its own).
struct SearchTexts {
  std::array<SearchText, 2> of;
};

// The name of a conference by its number, as the search sees it for Conference.
using ConferenceNames = std::function<std::string_view(int number)>;

class Matcher {
 public:
  // `names` gives the conference names (none: every name is empty). The patterns are
  // looked for with `path` (one this processor does not run: the widest it does).
  explicit Matcher(const Query& query, ConferenceNames names = {}, SearchPath path = widestSearchPath());

  // The same search on another path (false: not available, nothing changed).
  bool useSearchPath(SearchPath path);

  // Whether the second string takes part.
  bool hasSecond() const { return second_; }
  const Pattern& pattern(std::size_t k) const { return patterns_[k]; }
  Field field(std::size_t k) const { return fields_[k]; }
  // Some string is searched in the message text (not only in header fields).
  bool textNeeded() const;

  // Fill the texts for a message: its header with the effective conference number
  // already stored, and its raw text of (block count - 1) * 128 bytes or what the file
  // held of it. `text` must stay valid until matches() has run. Only the second string's
  // text is built when it takes part.
  void buildTexts(SearchTexts& texts, const qwk::MessageHeader& header, std::string_view text) const;

  // Whether the message whose texts were built matches. A string whose `mayOccur` is
  // false is taken as not found without a search (and its text need not have been
  // built): the scan knows it does not occur in the message.
  bool matches(SearchTexts& texts, bool mayOccur1 = true, bool mayOccur2 = true) const;

 private:
  void buildOne(SearchText& st, Field field, const qwk::MessageHeader& header,
                std::string_view text) const;

  std::array<Pattern, 2> patterns_;
  std::array<Field, 2> fields_{};
  std::array<bool, 2> negated_{};
  bool second_ = false;
  bool andLogic_ = false;
  bool nothing_ = false;
  ConferenceNames names_;
};

// Prepare a pattern from a search string: up to its first NUL, without a leading "!",
// lowered when `caseInsensitive`.
Pattern preparePattern(std::string_view searchString, bool caseInsensitive, SearchPath path = widestSearchPath());
// True when the pattern occurs in the text followed by its tail up to the tail's first
// NUL. An empty pattern is always found. Folding is the pattern's: a lowered pattern byte
// a-z matches the text byte in either case; every other byte only itself.
bool patternFound(const Pattern& pattern, std::string_view text, std::string_view tail = {});

}  // namespace paksift::engine
