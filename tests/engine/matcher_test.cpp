#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "conferences.h"
#include "engine_tester.h"
#include "support/packet_builder.h"

using namespace paksift::engine;
using namespace paksift::qwk;

namespace {

using Search = Codes;

// The search the cases below run, and the conference names it sees.
Search applied;
Conferences conferences;

void apply(const Search& s) { applied = s; }

void setConferences(std::vector<std::pair<int, std::string>> entries) { conferences = Conferences(std::move(entries)); }

// The message as stored, every way the engine can take it.
int runEngine(const MessageHeader& header, std::string_view text) {
  return matchesEveryWay(queryOf(applied), header, text, conferences.names()) ? 1 : 0;
}

// The straightforward algorithm: texts built in buffers, folded in place, searched as
// NUL-terminated strings.
std::string referenceText(int field, const MessageHeader& h, std::string_view raw) {
  std::string buf(raw);
  std::size_t nul = buf.find('\0');
  if (nul != std::string::npos) std::fill(buf.begin() + static_cast<std::ptrdiff_t>(nul), buf.end(), ' ');
  const char* hp = reinterpret_cast<const char*>(h.data());
  switch (field) {
    case 1: buf.assign(hp + 21, 25); break;
    case 2: buf.assign(hp + 46, 25); break;
    case 3: buf.assign(hp + 71, 25); break;
    case 4: break;
    case 5: buf.assign(conferences.name(conferenceNumber(h))); break;
    default: buf.append(hp, 128); break;
  }
  return buf.substr(0, buf.find('\0'));
}

bool referenceFound(std::string text, std::string pattern, bool ci) {
  pattern = pattern.substr(0, pattern.find('\0'));
  if (!pattern.empty() && pattern[0] == '!') pattern.erase(0, 1);
  if (ci) {
    for (char& c : text) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    for (char& c : pattern) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  if (pattern.empty()) return true;
  for (std::size_t i = 0; i + pattern.size() <= text.size(); ++i)
    if (std::memcmp(text.data() + i, pattern.data(), pattern.size()) == 0) return true;
  return false;
}

int referenceMatch(const Search& s, MessageHeader h, std::string_view raw) {
  applyConferenceRule(h);
  if (s.mode < 0 || s.mode > 5) return 0;
  bool a = referenceFound(referenceText(s.f1, h, raw), s.s1, s.ci == 1);
  if (s.mode == 0) return a;
  if (s.mode == 1) return !a;
  bool b = referenceFound(referenceText(s.f2, h, raw), s.s2, s.ci == 1);
  if (s.mode == 4 || s.mode == 5) a = !a;
  if (s.mode == 3 || s.mode == 5) b = !b;
  return s.logic == 1 ? (a && b) : (a || b);
}

packet::Message message(std::string to, std::string from, std::string subject,
                        std::vector<std::string> lines = {}, int conference = 0) {
  packet::Message m;
  m.to = std::move(to);
  m.from = std::move(from);
  m.subject = std::move(subject);
  m.lines = std::move(lines);
  m.conference = conference;
  return m;
}

struct EngineCase {
  const char* name;
  Search search;
  packet::Message msg;
  int expected;
};

struct MatchEngine : ::testing::Test {
  void SetUp() override {
    applied = {};
    setConferences({{0, "Main Board"}, {5, "General Chat"}, {7, "Generalities"}, {300, "Three Hundred"}});
  }
};

TEST_F(MatchEngine, DecidesByFieldNegationLogicAndFolding) {
  const packet::Message plain = message("ALL", "JOHN SMITH", "Car for sale", {"Nothing here"});
  packet::Message bit13 = message("ALL", "SYSOP", "x");
  bit13.conferenceBytes = {{5, 0x20}};
  packet::Message dated = message("ALL", "SYSOP", "x");
  dated.date = "12-25-91";
  packet::Message nulBody = message("ALL", "SYSOP", "x", {std::string("abc\0def ghi", 11)});
  packet::Message accented = message("ALL", "SYSOP", "x", {"caf\x82 Stra\xe1" "e"});
  const EngineCase cases[] = {
      // Fields, negated strings and the two logics.
      {"subject found folded", {"modem", "", FieldSubject}, message("A", "B", "New MODEM prices"), 1},
      {"not re: on RE:", {"!Re:", "", FieldSubject, 0, 1}, message("A", "B", "RE: hello"), 0},
      {"not re: on Hello", {"!Re:", "", FieldSubject, 0, 1}, message("A", "B", "Hello"), 1},
      {"not Re: case-sensitive", {"!Re:", "", FieldSubject, 0, 1, 0, 0}, message("A", "B", "RE: hello"), 1},
      {"smith AND !sale", {"smith", "!sale", FieldFrom, FieldSubject, 3, 1}, plain, 0},
      {"smith OR !sale", {"smith", "!sale", FieldFrom, FieldSubject, 3, 0}, plain, 1},
      {"both negated OR, both present", {"!smith", "!sale", FieldFrom, FieldSubject, 5, 0}, plain, 0},
      {"both negated OR, one present", {"!smith", "!boat", FieldFrom, FieldSubject, 5, 0}, plain, 1},
      {"both negated AND, one present", {"!smith", "!boat", FieldFrom, FieldSubject, 5, 1}, plain, 0},
      {"both negated AND, none present", {"!jones", "!boat", FieldFrom, FieldSubject, 5, 1}, plain, 1},
      {"conference substring", {"General", "", FieldConference}, message("A", "B", "x", {}, 5), 1},
      {"conference Generalities", {"General", "", FieldConference}, message("A", "B", "x", {}, 7), 1},
      {"conference not in table", {"General", "", FieldConference}, message("A", "B", "x", {}, 9), 0},
      {"unknown conference is --?--", {"--?--", "", FieldConference}, message("A", "B", "x", {}, 9), 1},
      {"conference 300", {"three hundred", "", FieldConference}, message("A", "B", "x", {}, 300), 1},
      {"bit 13 conference", {"general chat", "", FieldConference}, bit13, 1},
      {"entire message date", {"12-25-91", "", FieldEntireMessage}, dated, 1},
      {"entire message text", {"nothing", "", FieldEntireMessage}, plain, 1},
      {"entire message searches To", {"john smith", "", FieldEntireMessage}, plain, 1},
      {"single ! never matches in mode 1", {"!", "", FieldSubject, 0, 1}, plain, 0},
      {"single ! found in mode 0", {"!", "", FieldSubject, 0, 0}, plain, 1},
      {"!! searches ! negated", {"!!", "", FieldSubject, 0, 1}, message("A", "B", "Hi!"), 0},
      {"!! without ! in text", {"!!", "", FieldSubject, 0, 1}, message("A", "B", "Hi"), 1},
      {"! inside is ordinary", {"a!b", "", FieldSubject}, message("A", "B", "xa!bx"), 1},
      // Fields keep their trailing blanks.
      {"trailing blank in To", {"SMITH ", "", FieldTo}, message("JOHN SMITH", "B", "x"), 1},
      {"full To has no blank", {"XY ", "", FieldTo}, message("ABCDEFGHIJKLMNOPQRSTUVWXY", "B", "x"), 0},
      {"To field is not the body", {"nothing", "", FieldTo}, plain, 0},
      // Body and the NUL rule.
      {"body before NUL", {"abc", "", FieldMessageBody}, nulBody, 1},
      {"body after NUL is blanks", {"def", "", FieldMessageBody}, nulBody, 0},
      {"blanks after NUL", {"abc   ", "", FieldMessageBody}, nulBody, 1},
      {"body does not see header", {"sysop", "", FieldMessageBody}, nulBody, 0},
      // Folding A-Z only.
      {"accent not folded", {"CAF\x90", "", FieldMessageBody}, accented, 0},
      {"accent same byte", {"CAF\x82", "", FieldMessageBody}, accented, 1},
      {"case-sensitive differs", {"strasse", "", FieldMessageBody, 0, 0, 0, 0}, accented, 0},
      // Mode 0 ignores string 2; modes and logic.
      {"mode 0 ignores string 2", {"smith", "zzz", FieldFrom, FieldSubject, 0, 1}, plain, 1},
      {"mode 2 AND same string", {"smith", "smith", FieldFrom, FieldFrom, 2, 1}, plain, 1},
      {"mode 2 AND one missing", {"smith", "boat", FieldFrom, FieldSubject, 2, 1}, plain, 0},
      {"mode 2 OR one missing", {"smith", "boat", FieldFrom, FieldSubject, 2, 0}, plain, 1},
      {"mode 4 AND", {"!jones", "sale", FieldFrom, FieldSubject, 4, 1}, plain, 1},
      {"mode 4 AND fails", {"!smith", "sale", FieldFrom, FieldSubject, 4, 1}, plain, 0},
      {"mode out of range", {"smith", "", FieldFrom, 0, 6}, plain, 0},
      {"negative mode", {"smith", "", FieldFrom, 0, -1}, plain, 0},
  };
  for (const EngineCase& c : cases) {
    SCOPED_TRACE(c.name);
    apply(c.search);
    std::string text = packet::messageText(c.msg);
    int blocks = 1 + static_cast<int>(text.size() / blockSize);
    EXPECT_EQ(runEngine(packet::messageHeader(c.msg, blocks), text), c.expected);
    EXPECT_EQ(referenceMatch(c.search, packet::messageHeader(c.msg, blocks), text), c.expected);
  }
}

// A picked conference name that starts with "!" loses it and is not negated.
TEST_F(MatchEngine, PickedNameWithBangIsSearchedWithoutIt) {
  setConferences({{0, "Odd Board"}});
  apply({"!Odd", "", FieldConference, 0, 0});
  packet::Message m = message("A", "B", "x");
  EXPECT_EQ(runEngine(packet::messageHeader(m, 1), ""), 1);
}

// The text is searched where the scan read it: a match across the end of the text and
// the header placed after it counts, and the header part ends at its first NUL.
TEST_F(MatchEngine, EntireMessageJoinsTextAndHeader) {
  packet::Message m = message("ALL", "SYSOP", "x");
  MessageHeader h = packet::messageHeader(m, 2);
  h[0] = 'Q';  // status byte right after the text
  std::string text(128, ' ');
  text.replace(124, 4, "WXYZ");
  struct { const char* pattern; int expected; } cases[] = {
      {"xyzq", 1},        // spans text and header
      {"wxyzq1", 1},      // status, then the message number
      {"sysop", 1},       // inside the header
      {"\xe1", 1},        // the active flag, the last byte before conference 0
      {"1 \xe1", 0},      // the block count is followed by blanks, not the flag
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    apply({c.pattern, "", FieldEntireMessage});
    EXPECT_EQ(runEngine(h, text), c.expected);
  }
  // Bytes after the first NUL of the header (the logical number) are not searched.
  h[hdr::logicalNumber] = 'K';
  h[hdr::logicalNumber + 1] = 'Q';
  apply({"kq", "", FieldEntireMessage});
  EXPECT_EQ(runEngine(h, text), 0);
  h[hdr::conference] = 1;  // conference 1: its high byte is the first NUL
  EXPECT_EQ(runEngine(h, text), 0);
  h[hdr::conference + 1] = 1;  // conference 257: no NUL before the logical number
  EXPECT_EQ(runEngine(h, text), 1);
}

// The fast search against the straightforward algorithm on random messages.
TEST_F(MatchEngine, AgreesWithReferenceOnRandomMessages) {
  std::mt19937 rng(12345);
  const std::string alphabet = std::string("aAbB!c ", 7) + "\x84\x8e\xe3" + std::string(1, '\0');
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto randomString = [&](int maxLen, bool allowNul) {
    std::string s;
    int len = pick(maxLen + 1);
    for (int i = 0; i < len; ++i) {
      char c = alphabet[static_cast<std::size_t>(pick(static_cast<int>(alphabet.size()) - (allowNul ? 0 : 1)))];
      if (allowNul && c == '\0' && pick(4) != 0) c = 'a';
      s += c;
    }
    return s;
  };
  setConferences({{0, "aB"}, {1, "Ab!c"}, {2, "\x84" "a"}, {65, "ba ba"}});
  int matches = 0, misses = 0;
  for (int iter = 0; iter < 20000; ++iter) {
    MessageHeader h;
    for (auto& b : h) b = static_cast<std::uint8_t>(alphabet[static_cast<std::size_t>(pick(static_cast<int>(alphabet.size())))]);
    h[hdr::conference] = static_cast<std::uint8_t>(pick(3) == 0 ? 65 : pick(4));
    h[hdr::conference + 1] = static_cast<std::uint8_t>(pick(3) == 0 ? 0x20 : 0);
    std::string text = randomString(pick(8) == 0 ? 400 : 60, true);
    Search s{randomString(4, false), randomString(4, false), pick(7), pick(7), pick(7) - (pick(20) == 0 ? 2 : 0),
             pick(2), pick(2)};
    if (pick(3) == 0) s.s1 = "!" + s.s1;
    apply(s);
    int expected = referenceMatch(s, h, text);
    ASSERT_EQ(runEngine(h, text), expected)
        << "iteration " << iter << " s1=" << s.s1 << " s2=" << s.s2 << " f1=" << s.f1 << " f2=" << s.f2
        << " mode=" << s.mode << " logic=" << s.logic << " ci=" << s.ci;
    (expected ? matches : misses)++;
  }
  // Both outcomes must be common, or the comparison proves little.
  EXPECT_GT(matches, 3000);
  EXPECT_GT(misses, 3000);
}

// Long texts exercise the 16-byte steps and their tail; texts longer than the old
// 14000-byte buffer are searched whole.
TEST_F(MatchEngine, FindsPatternsAtEveryPositionOfLongTexts) {
  for (int ci = 0; ci <= 1; ++ci) {
    for (std::size_t length : {1u, 15u, 16u, 17u, 33u, 20000u}) {
      std::string text(length + 40, 'x');
      for (std::size_t at : {std::size_t{0}, length / 2, length + 40 - 5}) {
        std::string t = text;
        t.replace(at, 5, "ZaBcY");
        SCOPED_TRACE(testing::Message() << "ci " << ci << " length " << length << " at " << at);
        EXPECT_TRUE(patternFound(preparePattern("ZaBcY", ci), t));
        EXPECT_EQ(patternFound(preparePattern("zAbCy", ci), t), ci == 1);
        EXPECT_FALSE(patternFound(preparePattern("ZaBcYx", ci), t.substr(0, at + 5)));
      }
    }
  }
}


std::size_t referencePosition(std::string text, std::string pattern, bool ci) {
  if (ci) {
    for (char& c : text) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    for (char& c : pattern) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return text.find(pattern);
}

// The search looks for the pattern's rarest bytes, not for its first and last.
TEST_F(MatchEngine, LooksForTheRarestBytes) {
  struct Case { const char* pattern; bool ci; std::size_t rare1, rare2; };
  const Case cases[] = {
      {"the quiz", false, 7, 4},      // z, then q
      {"eeeqe", false, 3, 0},         // q, then the first of the equal e's
      {"Zebra", true, 0, 2},          // z in either case, then b
      {"a\x82" "b", false, 1, 2},     // a CP437 letter is rarer than any ASCII letter
      {"x", false, 0, 0},             // one byte: looked for once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    Pattern p = preparePattern(c.pattern, c.ci);
    EXPECT_EQ(p.rare1, c.rare1);
    EXPECT_EQ(p.rare2, c.rare2);
  }
}

// Every path finds the first occurrence, at every offset of texts of every length
// around the vector widths, folded or not.
TEST_F(MatchEngine, EverySearchPathFindsTheFirstOccurrence) {
  std::mt19937 rng(777);
  const std::string alphabet = "aAbBzZ q\x82\xe3";
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  for (SearchPath path : availablePaths()) {
    for (int iter = 0; iter < 20000; ++iter) {
      const std::size_t length = iter % 4 == 0 ? pick(300) : pick(70);
      std::string text;
      for (std::size_t i = 0; i < length; ++i) text += alphabet[pick(alphabet.size())];
      std::string pattern;
      for (std::size_t i = 0, m = 1 + pick(5); i < m; ++i) pattern += alphabet[pick(alphabet.size())];
      // Often plant it, near the ends above all, where the last vector overlaps.
      if (!text.empty() && pick(2) == 0) {
        std::size_t at = pick(3) == 0 ? text.size() - std::min(text.size(), pattern.size()) : pick(text.size());
        text.replace(at, pattern.size(), pattern);
      }
      const bool ci = pick(2) == 1;
      ASSERT_EQ(findPattern(preparePattern(pattern, ci, path), text), referencePosition(text, pattern, ci))
          << pathName(path) << " iteration " << iter << " text \"" << text << "\" pattern \"" << pattern
          << "\" ci " << ci;
    }
  }
}

// The rule that a NUL makes the rest of a text blanks, the header after the text and
// the join of the two, on each search path, against the straightforward algorithm.
TEST_F(MatchEngine, NulBlanksAndTheHeaderJoinOnEveryPath) {
  packet::Message m = message("ALL", "SYSOP", "x");
  MessageHeader h = packet::messageHeader(m, 3);
  h[0] = 'Q';
  struct Case {
    const char* name;
    std::string text;
    const char* pattern;
    int field;
    int expected;
    int ci = 1;
  };
  const std::string pad(200, 'w');
  const Case cases[] = {
      {"match before the NUL", pad + "abc" + std::string(1, '\0') + "def", "wabc", FieldMessageBody, 1},
      {"match after the NUL", pad + "abc" + std::string(1, '\0') + "def", "def", FieldMessageBody, 0},
      {"NUL long before the match", "x" + std::string(1, '\0') + pad + "abc", "wabc", FieldMessageBody, 0},
      {"blanks after the NUL", pad + "abc" + std::string(1, '\0') + "def", "abc  ", FieldMessageBody, 1},
      {"only blanks after the NUL", pad + std::string(1, '\0') + "defgh", "   ", FieldMessageBody, 1},
      {"more blanks than the NUL leaves", pad + "abc" + std::string(1, '\0') + "d", "abc   ", FieldMessageBody, 0},
      {"blanks at the end, no NUL", pad + "abc", "abc ", FieldMessageBody, 0},
      {"across the join", pad + "WXYZ", "xyzq", FieldEntireMessage, 1},
      {"across the join, case-sensitive", pad + "WXYZ", "XYZQ", FieldEntireMessage, 1, 0},
      {"across the join, case-sensitive miss", pad + "WXYZ", "XYZq", FieldEntireMessage, 0, 0},
      {"join with blanks a NUL left", pad + std::string(1, '\0') + "ab", "  q", FieldEntireMessage, 1},
      {"join broken by a NUL", pad + "ab" + std::string(1, '\0') + "YZ", "yzq", FieldEntireMessage, 0},
      {"header found although the text holds a NUL", std::string(1, '\0') + pad, "sysop", FieldEntireMessage, 1},
      {"header after its first NUL is not searched", pad, "\xe1\x00", FieldEntireMessage, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Search s{c.pattern, "", c.field, 0, 0, 0, c.ci};
    apply(s);
    EXPECT_EQ(runEngine(h, c.text), c.expected);
    EXPECT_EQ(referenceMatch(s, h, c.text), c.expected);
  }
}

// Random messages full of NULs, blanks and letters near the join, on every path.
TEST_F(MatchEngine, AgreesWithReferenceOnEveryPath) {
  std::mt19937 rng(4242);
  const std::string alphabet = std::string("aAbB  zq\0", 9);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  auto randomString = [&](std::size_t maxLen, bool allowNul) {
    std::string s;
    for (std::size_t i = 0, n = pick(maxLen + 1); i < n; ++i) {
      char c = alphabet[pick(alphabet.size() - (allowNul ? 0 : 1))];
      if (c == '\0' && pick(6) != 0) c = 'b';
      s += c;
    }
    return s;
  };
  {
    int matches = 0, misses = 0;
    for (int iter = 0; iter < 10000; ++iter) {
      MessageHeader h;
      for (auto& b : h) b = static_cast<std::uint8_t>(alphabet[pick(alphabet.size() - 1)]);
      h[pick(128)] = 0;  // the header's searched part ends at a random place
      std::string text = randomString(pick(4) == 0 ? 150 : 40, true);
      Search s{randomString(5, false), randomString(5, false), static_cast<int>(pick(2)) == 0 ? FieldEntireMessage
                                                                                           : FieldMessageBody,
               FieldEntireMessage, static_cast<int>(pick(6)), static_cast<int>(pick(2)), static_cast<int>(pick(2))};
      apply(s);
      const int expected = referenceMatch(s, h, text);
      ASSERT_EQ(runEngine(h, text), expected) << " iteration " << iter << " s1=\"" << s.s1
                                              << "\" s2=\"" << s.s2 << "\" mode " << s.mode;
      (expected ? matches : misses)++;
    }
    EXPECT_GT(matches, 2000);
    EXPECT_GT(misses, 2000);
  }
}

}  // namespace
