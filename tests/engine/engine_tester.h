// Runs the search engine on one case every way it can read: mapped and through the read
// window, on one and on two threads, on each search path the processor runs. Every way
// must find the same; the tester says where one differs and returns what they found.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "paksift/engine/matcher.h"
#include "paksift/engine/query.h"
#include "paksift/engine/scan_message_file.h"

// A query in the compact notation of the test tables: the two strings, their field
// codes (0 Entire Message, 1 To, 2 From, 3 Subject, 4 Message Body, 5 Conference, any
// other Entire Message), the negation code (0 #1, 1 NOT #1, 2 #1 and #2, 3 #1 and NOT
// #2, 4 NOT #1 and #2, 5 NOT both, any other nothing), the logic (1 AND) and the case
// rule (1 insensitive).
enum FieldCode { FieldEntireMessage, FieldTo, FieldFrom, FieldSubject, FieldMessageBody, FieldConference };
enum NegationCode {
  NegationSingle, NegationSingleNot, NegationBoth, NegationSecondNot, NegationFirstNot, NegationBothNot
};
enum LogicCode { LogicOr, LogicAnd };
struct Codes {
  std::string s1, s2;
  int f1 = 0, f2 = 0, mode = 0, logic = 0, ci = 1;
};
paksift::engine::Query queryOf(const Codes& codes);

// The search paths this processor runs.
std::vector<paksift::engine::SearchPath> availablePaths();
const char* pathName(paksift::engine::SearchPath path);

// What a scan found: how it ended, where, the header blocks and the headers matched.
struct Found {
  paksift::engine::ScanEnd end = paksift::engine::ScanEnd::FileEnd;
  std::uint64_t lastIndex = 0;
  std::vector<std::uint32_t> blocks;
  std::vector<paksift::qwk::MessageHeader> headers;
  bool operator==(const Found&) const = default;
};

// One way of reading.
struct Way {
  paksift::engine::SearchPath path;
  bool windowed;
  bool oneThread;
};
std::vector<Way> everyWay();
std::string describe(const Way& way);

// The scan of the file at `path` one way; the sink takes at most `capacity` matches
// (0: all).
Found scanOneWay(const std::string& path, const paksift::engine::Matcher& matcher, const Way& way, std::size_t capacity = 0);
// The scan every way; each must find what the read window on the portable path finds.
Found scanEveryWay(const std::string& path, const paksift::engine::Query& query, const paksift::engine::ConferenceNames& names = {},
                   std::size_t capacity = 0);

// Whether one message matches, every way: the matcher on each search path, and, when the
// text fills whole blocks as the header's block count says, the scan of a file of that
// message alone. `header` is taken as stored (the conference rule is applied here).
bool matchesEveryWay(const paksift::engine::Query& query, paksift::qwk::MessageHeader header, std::string_view text,
                     const paksift::engine::ConferenceNames& names = {});
