#include "paksift/engine/matcher.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/ascii.h"

namespace paksift::engine {

namespace {

constexpr int fieldLength = 25;

std::string_view upToNul(std::string_view s) {
  if (s.empty()) return s;
  const void* nul = std::memchr(s.data(), 0, s.size());
  return nul ? s.substr(0, static_cast<const char*>(nul) - s.data()) : s;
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

Pattern preparePattern(std::string_view searchString, bool caseInsensitive, SearchPath path) {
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
  useSearchPath(p, path);
  chooseRareBytes(p);
  return p;
}

bool patternFound(const Pattern& pattern, std::string_view text, std::string_view tail) {
  if (pattern.bytes.empty()) return true;
  if (findPattern(pattern, text) != std::string_view::npos) return true;
  if (tail.empty()) return false;
  return foundInTail(pattern, tail) || foundAcrossJoin(pattern, text, tail);
}

Matcher::Matcher(const Query& query, ConferenceNames names, SearchPath path)
    : second_(query.second.has_value()),
      andLogic_(query.logic == Logic::And),
      nothing_(query.matchesNothing),
      names_(std::move(names)) {
  const bool fold = query.letters == LetterCase::Insensitive;
  const Term none;
  const std::array<const Term*, 2> terms{&query.first, second_ ? &*query.second : &none};
  for (std::size_t k = 0; k < 2; ++k) {
    patterns_[k] = preparePattern(terms[k]->text, fold, path);
    fields_[k] = terms[k]->field;
    negated_[k] = terms[k]->negated;
  }
}

bool Matcher::useSearchPath(SearchPath path) {
  if (!searchPathAvailable(path)) return false;
  for (Pattern& p : patterns_) engine::useSearchPath(p, path);
  return true;
}

bool Matcher::textNeeded() const {
  const auto needs = [](Field f) { return f == Field::EntireMessage || f == Field::MessageBody; };
  return needs(fields_[0]) || (second_ && needs(fields_[1]));
}

void Matcher::buildOne(SearchText& st, Field field, const qwk::MessageHeader& header,
                       std::string_view text) const {
  st.tail = {};
  st.raw = false;
  switch (field) {
    case Field::To:
    case Field::From:
    case Field::Subject: {
      const int offset = field == Field::To     ? qwk::hdr::to
                         : field == Field::From ? qwk::hdr::from
                                                : qwk::hdr::subject;
      st.text = upToNul({reinterpret_cast<const char*>(header.data()) + offset, fieldLength});
      return;
    }
    case Field::MessageBody:
      st.text = text;
      st.raw = true;
      return;
    case Field::Conference:
      st.text = names_ ? upToNul(names_(qwk::conferenceNumber(header))) : std::string_view();
      return;
    case Field::EntireMessage:
      st.text = text;
      st.raw = true;
      std::memcpy(st.header.data(), header.data(), qwk::blockSize);
      st.tail = {st.header.data(), st.header.size()};
      return;
  }
}

void Matcher::buildTexts(SearchTexts& texts, const qwk::MessageHeader& header,
                         std::string_view text) const {
  buildOne(texts.of[0], fields_[0], header, text);
  if (second_) buildOne(texts.of[1], fields_[1], header, text);
}

bool Matcher::matches(SearchTexts& texts, bool mayOccur1, bool mayOccur2) const {
  if (nothing_) return false;
  bool a = mayOccur1 && foundIn(patterns_[0], texts.of[0]);
  if (negated_[0]) a = !a;
  if (!second_) return a;
  if (andLogic_ && !a) return false;
  if (!andLogic_ && a) return true;
  bool b = mayOccur2 && foundIn(patterns_[1], texts.of[1]);
  if (negated_[1]) b = !b;
  return b;
}

}  // namespace paksift::engine
