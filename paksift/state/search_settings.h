// The current search definition.
#pragma once
#include <cstdint>
#include <string>

namespace paksift::state {

enum SearchField : std::int16_t {
  FieldEntireMessage = 0, FieldTo = 1, FieldFrom = 2, FieldSubject = 3, FieldMessageBody = 4,
  FieldConference = 5
};
enum OutputMethod : std::int16_t {
  OutputScreen = 0, OutputAsciiNew = 1, OutputAsciiAppend = 2, OutputPrinter = 3,
  OutputNewConference = 4
};
enum PacketKind : std::int16_t { PacketQwk = 1, PacketRep = 2 };

// negationMode: which strings a search uses and which must not occur (a leading "!").
// A single search is exactly codes 0 and 1, a multiple search exactly codes 2 to 5.
enum NegationMode : std::int16_t {
  NegationSingle = 0,     // string #1 must occur
  NegationSingleNot = 1,  // string #1 must not occur
  NegationBoth = 2,       // #1 and #2 must occur (combined by logic)
  NegationSecondNot = 3,  // #1 must occur, #2 must not
  NegationFirstNot = 4,   // #1 must not occur, #2 must
  NegationBothNot = 5     // neither may occur
};
constexpr bool isMultipleSearch(int negationMode) { return negationMode >= NegationBoth; }
constexpr std::int16_t singleNegationMode(bool firstNot) {
  return firstNot ? NegationSingleNot : NegationSingle;
}
constexpr std::int16_t multipleNegationMode(bool firstNot, bool secondNot) {
  return static_cast<std::int16_t>(NegationBoth + (secondNot ? 1 : 0) + (firstNot ? 2 : 0));
}
constexpr bool firstNegated(int negationMode) {
  return negationMode == NegationSingleNot || negationMode == NegationFirstNot ||
         negationMode == NegationBothNot;
}
constexpr bool secondNegated(int negationMode) {
  return negationMode == NegationSecondNot || negationMode == NegationBothNot;
}

// How the two strings of a multiple search combine.
enum SearchLogic : std::int16_t { LogicOr = 0, LogicAnd = 1 };

struct SearchSettings {
  std::string searchString1;       // a leading "!" means NOT; at most 49 bytes
  std::string searchString2;
  std::int16_t searchField1 = FieldEntireMessage;
  std::int16_t searchField2 = FieldEntireMessage;
  std::int16_t negationMode = NegationSingle;
  std::int16_t logic = LogicOr;
  std::int16_t caseInsensitive = 1;
  std::int16_t filterMode = 0;
  std::int16_t outputMethod = OutputScreen;
  std::int16_t packetKind = PacketQwk;
  std::string outputFile;          // at most 79 bytes
  std::string newConferenceName;   // at most 14 bytes
};

extern SearchSettings searchSettings;

// Start values (newConferenceName "Paksift1" is set by the start-up).
void resetSearchSettings();

}  // namespace paksift::state
