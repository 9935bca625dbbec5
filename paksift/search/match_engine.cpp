#include "paksift/search/match_engine.h"

#include <algorithm>
#include <cstring>

#include "paksift/packets/conference_table.h"
#include "paksift/state/search_settings.h"
#include "platform/ascii.h"

thread_local SearchText searchText1;
thread_local SearchText searchText2;
Pattern pattern1;
Pattern pattern2;
std::uint16_t prepareNeeded = 1;

namespace {

constexpr int fieldLength = 25;

std::string_view upToNul(std::string_view s) {
  if (s.empty()) return s;
  const void* nul = std::memchr(s.data(), 0, s.size());
  return nul ? s.substr(0, static_cast<const char*>(nul) - s.data()) : s;
}

void buildOne(SearchText& st, int field, const MessageHeader& header, std::string_view text) {
  st.tail = {};
  st.raw = false;
  switch (field) {
    case FieldTo:
    case FieldFrom:
    case FieldSubject: {
      int offset = field == FieldTo ? hdr::to : field == FieldFrom ? hdr::from : hdr::subject;
      st.text = upToNul({reinterpret_cast<const char*>(header.data()) + offset, fieldLength});
      return;
    }
    case FieldMessageBody:
      st.text = text;
      st.raw = true;
      return;
    case FieldConference:
      st.text = upToNul(conferenceName(conferenceNumber(header)));
      return;
    default:  // Entire Message, and any other value
      st.text = text;
      st.raw = true;
      std::memcpy(st.header.data(), header.data(), blockSize);
      st.tail = {st.header.data(), st.header.size()};
      return;
  }
}

bool holdsNul(std::string_view s) { return !s.empty() && std::memchr(s.data(), 0, s.size()) != nullptr; }

// Found in the tail, which ends at its first NUL. A match holds no NUL (a pattern never
// does), so only a NUL before the first match can end the tail too early.
bool foundInTail(const Pattern& p, std::string_view tail) {
  const std::size_t at = findPattern(p, tail);
  return at != std::string_view::npos && !holdsNul(tail.substr(0, at));
}

// Found with its start in the text and its end in the tail, compared where they lie.
bool foundAcrossJoin(const Pattern& p, std::string_view text, std::string_view tail) {
  const std::size_t m = p.bytes.size();
  const char* textEnd = text.data() + text.size();
  const char first = p.bytes[0], firstOr = p.orMask[0];
  for (std::size_t inText = std::min(text.size(), m - 1); inText >= 1; --inText) {
    const std::size_t inTail = m - inText;
    if (inTail > tail.size()) return false;
    if (static_cast<char>(textEnd[-static_cast<std::ptrdiff_t>(inText)] | firstOr) != first) continue;
    if (matchesPart(p, 0, text.substr(text.size() - inText)) && matchesPart(p, inText, tail.substr(0, inTail)))
      return true;
  }
  return false;
}

// The search on a copy of the text in which the first NUL and all after it are blanks.
bool foundInBlanked(const Pattern& p, SearchText& st) {
  st.storage.assign(st.text.begin(), st.text.end());
  auto nul = std::find(st.storage.begin(), st.storage.end(), '\0');
  std::fill(nul, st.storage.end(), ' ');
  return patternFound(p, {st.storage.data(), st.storage.size()}, st.tail);
}

// A message text is searched as it was read. Blanks a NUL turned the rest of the text
// into matter only when the NUL comes before a match found in the bytes as read, when
// the pattern holds a blank, or when a match spans into the tail; only then is the text
// looked at for a NUL, and copied blanked when it holds one.
bool foundIn(const Pattern& p, SearchText& st) {
  if (!st.raw) return patternFound(p, st.text, st.tail);
  if (p.bytes.empty()) return true;
  const std::size_t at = findPattern(p, st.text);
  if (at != std::string_view::npos) return !holdsNul(st.text.substr(0, at)) || foundInBlanked(p, st);
  if (p.hasBlank && holdsNul(st.text)) return foundInBlanked(p, st);
  if (st.tail.empty()) return false;
  if (foundInTail(p, st.tail)) return true;
  if (!foundAcrossJoin(p, st.text, st.tail)) return false;
  return !holdsNul(st.text) || foundInBlanked(p, st);
}

}  // namespace

Pattern preparePattern(std::string_view searchString, bool caseInsensitive) {
  std::string_view s = upToNul(searchString);
  if (!s.empty() && s.front() == '!') s.remove_prefix(1);
  Pattern p;
  p.bytes.assign(s);
  p.orMask.assign(s.size(), '\0');
  if (caseInsensitive) {
    for (std::size_t j = 0; j < p.bytes.size(); ++j) {
      char& c = p.bytes[j];
      c = platform::asciiLower(c);
      if (c >= 'a' && c <= 'z') p.orMask[j] = 0x20;
    }
  }
  chooseRareBytes(p);
  return p;
}

bool patternFound(const Pattern& pattern, std::string_view text, std::string_view tail) {
  if (pattern.bytes.empty()) return true;
  if (findPattern(pattern, text) != std::string_view::npos) return true;
  if (tail.empty()) return false;
  return foundInTail(pattern, tail) || foundAcrossJoin(pattern, text, tail);
}

void buildSearchTexts(const MessageHeader& header, std::string_view text) {
  buildOne(searchText1, searchSettings.searchField1, header, text);
  if (isMultipleSearch(searchSettings.negationMode))
    buildOne(searchText2, searchSettings.searchField2, header, text);
}

void preparePatterns() {
  if (!prepareNeeded) return;
  prepareNeeded = 0;
  const bool fold = searchSettings.caseInsensitive == 1;
  pattern1 = preparePattern(searchSettings.searchString1, fold);
  pattern2 = preparePattern(searchSettings.searchString2, fold);
}

int matchMessage(bool mayOccur1, bool mayOccur2) {
  preparePatterns();
  const int mode = searchSettings.negationMode;
  if (mode < NegationSingle || mode > NegationBothNot) return 0;
  bool a = mayOccur1 && foundIn(pattern1, searchText1);
  if (firstNegated(mode)) a = !a;
  if (!isMultipleSearch(mode)) return a ? 1 : 0;
  const bool andLogic = searchSettings.logic == LogicAnd;
  if (andLogic && !a) return 0;
  if (!andLogic && a) return 1;
  bool b = mayOccur2 && foundIn(pattern2, searchText2);
  if (secondNegated(mode)) b = !b;
  return b ? 1 : 0;
}

void resetMatchEngine() {
  searchText1 = SearchText{};
  searchText2 = SearchText{};
  pattern1 = Pattern{};
  pattern2 = Pattern{};
  prepareNeeded = 1;
}
