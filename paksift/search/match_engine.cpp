#include "paksift/search/match_engine.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "paksift/packets/conference_table.h"
#include "paksift/state/search_settings.h"

SearchText searchText1;
SearchText searchText2;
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

// The message text as a string: a NUL byte and everything after it become blanks.
// Copied only when the text holds a NUL.
std::string_view textAsString(std::string_view text, SearchText& st) {
  if (text.empty()) return text;
  const void* nul = std::memchr(text.data(), 0, text.size());
  if (!nul) return text;
  st.storage.assign(text.begin(), text.end());
  std::size_t at = static_cast<const char*>(nul) - text.data();
  std::fill(st.storage.begin() + static_cast<std::ptrdiff_t>(at), st.storage.end(), ' ');
  return {st.storage.data(), st.storage.size()};
}

void buildOne(SearchText& st, int field, const MessageHeader& header, std::string_view text) {
  st.tail = {};
  switch (field) {
    case FieldTo:
    case FieldFrom:
    case FieldSubject: {
      int offset = field == FieldTo ? hdr::to : field == FieldFrom ? hdr::from : hdr::subject;
      st.text = upToNul({reinterpret_cast<const char*>(header.data()) + offset, fieldLength});
      return;
    }
    case FieldMessageBody:
      st.text = textAsString(text, st);
      return;
    case FieldConference:
      st.text = upToNul(conferenceName(conferenceNumber(header)));
      return;
    default:  // Entire Message, and any other value
      st.text = textAsString(text, st);
      std::memcpy(st.header.data(), header.data(), blockSize);
      st.tail = upToNul({st.header.data(), st.header.size()});
      return;
  }
}

bool bytesEqual(const Pattern& p, const char* at, std::size_t from, std::size_t to) {
  for (std::size_t j = from; j < to; ++j)
    if (static_cast<char>(at[j] | p.orMask[j]) != p.bytes[j]) return false;
  return true;
}

// The search proper: candidates where the first and the last pattern byte match (16
// positions at a time), each then compared in full.
bool findIn(const Pattern& p, std::string_view hay) {
  const std::size_t m = p.bytes.size();
  const std::size_t n = hay.size();
  if (m == 0) return true;
  if (n < m) return false;
  const char* h = hay.data();
  const char first = p.bytes[0], last = p.bytes[m - 1];
  const char firstOr = p.orMask[0], lastOr = p.orMask[m - 1];
  if (m == 1 && firstOr == 0) return std::memchr(h, first, n) != nullptr;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i vFirst = _mm_set1_epi8(first), vLast = _mm_set1_epi8(last);
  const __m128i orFirst = _mm_set1_epi8(firstOr), orLast = _mm_set1_epi8(lastOr);
  for (; i + (m - 1) + 16 <= n; i += 16) {
    __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i)), orFirst);
    __m128i b = _mm_or_si128(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1)), orLast);
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, vFirst), _mm_cmpeq_epi8(b, vLast))));
    while (mask) {
      std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      if (bytesEqual(p, h + at, 1, m - 1)) return true;
      mask &= mask - 1;
    }
  }
#endif
  for (; i + m <= n; ++i) {
    if (static_cast<char>(h[i] | firstOr) != first) continue;
    if (static_cast<char>(h[i + m - 1] | lastOr) != last) continue;
    if (bytesEqual(p, h + i, 1, m - 1)) return true;
  }
  return false;
}

bool foundIn(const Pattern& p, const SearchText& st) { return patternFound(p, st.text, st.tail); }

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
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      if (c >= 'a' && c <= 'z') p.orMask[j] = 0x20;
    }
  }
  return p;
}

bool patternFound(const Pattern& pattern, std::string_view text, std::string_view tail) {
  const std::size_t m = pattern.bytes.size();
  if (m == 0) return true;
  if (findIn(pattern, text)) return true;
  if (tail.empty()) return false;
  // The tail, together with the end of the text for a match that spans both.
  static std::string joined;
  std::size_t keep = std::min(text.size(), m - 1);
  joined.assign(text.substr(text.size() - keep));
  joined.append(tail);
  return findIn(pattern, joined);
}

void buildSearchTexts(const MessageHeader& header, std::string_view text) {
  buildOne(searchText1, searchSettings.searchField1, header, text);
  if (searchSettings.negationMode >= 2)
    buildOne(searchText2, searchSettings.searchField2, header, text);
}

int matchMessage() {
  if (prepareNeeded) {
    prepareNeeded = 0;
    bool fold = searchSettings.caseInsensitive == 1;
    pattern1 = preparePattern(searchSettings.searchString1, fold);
    pattern2 = preparePattern(searchSettings.searchString2, fold);
  }
  const int mode = searchSettings.negationMode;
  if (mode < 0 || mode > 5) return 0;
  bool a = foundIn(pattern1, searchText1);
  if (mode == 1 || mode == 4 || mode == 5) a = !a;
  if (mode <= 1) return a ? 1 : 0;
  const bool andLogic = searchSettings.logic == 1;
  if (andLogic && !a) return 0;
  if (!andLogic && a) return 1;
  bool b = foundIn(pattern2, searchText2);
  if (mode == 3 || mode == 5) b = !b;
  return b ? 1 : 0;
}

void resetMatchEngine() {
  searchText1 = SearchText{};
  searchText2 = SearchText{};
  pattern1 = Pattern{};
  pattern2 = Pattern{};
  prepareNeeded = 1;
}
