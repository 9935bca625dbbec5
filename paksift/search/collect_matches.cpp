#include "paksift/search/collect_matches.h"

#include <algorithm>

#include "paksift/packets/conference_table.h"
#include "paksift/search/display_line.h"
#include "paksift/state/match_list.h"

ScanOptions programScanOptions;

namespace {

Field fieldFor(int code) {
  switch (code) {
    case FieldTo: return Field::To;
    case FieldFrom: return Field::From;
    case FieldSubject: return Field::Subject;
    case FieldMessageBody: return Field::MessageBody;
    case FieldConference: return Field::Conference;
    default: return Field::EntireMessage;
  }
}

// Fills the match list: a display line (when kept) and the header block of each match,
// until the list's capacity is reached.
class MatchListSink : public MatchSink {
 public:
  MatchListSink(MatchList& list, bool keepLines) : list_(list), keepLines_(keepLines) {}
  bool matched(std::uint32_t headerBlock, const MessageHeader& header) override {
    if (keepLines_) list_.lines.push_back(makeDisplayLine(header));
    list_.blocks.push_back(headerBlock);
    return list_.capacity == 0 || list_.blocks.size() < list_.capacity;
  }
  bool wantsHeaders() const override { return keepLines_; }
  std::size_t room() const override {
    return list_.capacity == 0 ? SIZE_MAX : list_.capacity - std::min<std::size_t>(list_.capacity, list_.blocks.size());
  }

 private:
  MatchList& list_;
  bool keepLines_;
};

}  // namespace

Query queryFor(const SearchSettings& settings) {
  const int mode = settings.negationMode;
  Query query;
  query.first = {settings.searchString1, fieldFor(settings.searchField1), firstNegated(mode)};
  if (isMultipleSearch(mode))
    query.second = Term{settings.searchString2, fieldFor(settings.searchField2), secondNegated(mode)};
  query.logic = settings.logic == LogicAnd ? Logic::And : Logic::Or;
  query.letters = settings.caseInsensitive == 1 ? LetterCase::Insensitive : LetterCase::Sensitive;
  query.matchesNothing = mode < NegationSingle || mode > NegationBothNot;
  return query;
}

ScanEnd collectMatches(const std::string& path, MatchList& matches, bool keepLines, std::uint32_t* lastIndex) {
  const Matcher matcher(queryFor(searchSettings), [](int number) { return conferenceName(number); });
  MatchListSink sink(matches, keepLines);
  const ScanResult result = scanMessageFile(path, matcher, sink, programScanOptions);
  if (lastIndex) *lastIndex = static_cast<std::uint32_t>(std::min<std::uint64_t>(result.lastIndex, UINT32_MAX));
  return result.end;
}
