/*
 * Turns SearchSettings into an engine query and runs the engine over a message file. A sink adds
 * each match's header block, and its display line when asked, to a MatchList. The sink's return
 * value and room() let the engine stop or size its work at the list's capacity. programScanOptions
 * is passed to every scan.
 */
#include "paksift/search/collect_matches.h"

#include <algorithm>

#include "paksift/packets/conference_table.h"
#include "paksift/search/display_line.h"
#include "paksift/state/match_list.h"

namespace paksift::search {

engine::ScanOptions programScanOptions;

namespace {

// Any code not listed, including a damaged one, falls back to Entire Message.
engine::Field fieldFor(int code) {
  switch (code) {
    case state::FieldTo:
      return engine::Field::To;
    case state::FieldFrom:
      return engine::Field::From;
    case state::FieldSubject:
      return engine::Field::Subject;
    case state::FieldMessageBody:
      return engine::Field::MessageBody;
    case state::FieldConference:
      return engine::Field::Conference;
    default:
      return engine::Field::EntireMessage;
  }
}

// Fills the match list: a display line (when kept) and the header block of each match,
// until the list's capacity is reached.
class MatchListSink : public engine::MatchSink {
 public:
  MatchListSink(state::MatchList& list, bool keepLines) : list_(list), keepLines_(keepLines) {}
  bool matched(std::uint32_t headerBlock, const qwk::MessageHeader& header) override {
    if (keepLines_) list_.lines.push_back(makeDisplayLine(header));
    list_.blocks.push_back(headerBlock);
    // false stops the scan. With capacity 3, the third match makes the size 3, which is not < 3. A
    // capacity of 0 never stops it.
    return list_.capacity == 0 || list_.blocks.size() < list_.capacity;
  }
  // Headers are asked for only when display lines are built from them.
  bool wantsHeaders() const override { return keepLines_; }
  std::size_t room() const override {
    // The min keeps the subtraction from wrapping if blocks already exceeds the capacity.
    return list_.capacity == 0 ? SIZE_MAX : list_.capacity - std::min<std::size_t>(list_.capacity, list_.blocks.size());
  }

 private:
  state::MatchList& list_;
  bool keepLines_;
};

}  // namespace

engine::Query queryFor(const state::SearchSettings& settings) {
  const int mode = settings.negationMode;
  engine::Query query;
  query.first = {settings.searchString1, fieldFor(settings.searchField1), state::firstNegated(mode)};
  // The second term is set only for the multiple-search negation modes, and otherwise it stays at
  // its default.
  if (state::isMultipleSearch(mode))
    query.second = engine::Term{settings.searchString2, fieldFor(settings.searchField2),
                                state::secondNegated(mode)};
  query.logic = settings.logic == state::LogicAnd ? engine::Logic::And : engine::Logic::Or;
  // Only the value 1 folds case; any other value searches with case sensitivity.
  query.letters =
      settings.caseInsensitive == 1 ? engine::LetterCase::Insensitive : engine::LetterCase::Sensitive;
  // A negation code outside NegationSingle..NegationBothNot makes the query match nothing.
  query.matchesNothing = mode < state::NegationSingle || mode > state::NegationBothNot;
  return query;
}

engine::ScanEnd collectMatches(const std::string& path, state::MatchList& matches, bool keepLines,
                               std::uint32_t* lastIndex) {
  const engine::Matcher matcher(queryFor(state::searchSettings),
                                [](int number) { return packets::conferenceName(number); });
  MatchListSink sink(matches, keepLines);
  const engine::ScanResult result = engine::scanMessageFile(path, matcher, sink, programScanOptions);
  // The engine's 64-bit index is clamped so it fits the caller's 32-bit field.
  if (lastIndex) *lastIndex = static_cast<std::uint32_t>(std::min<std::uint64_t>(result.lastIndex, UINT32_MAX));
  return result.end;
}

}  // namespace paksift::search
