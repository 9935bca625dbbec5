// Whether a message can hold a match of a search string, from the blocks in which the
// string occurs in the file (CandidateBlocks). A message the gate shuts cannot match the
// string; one it lets through is searched by the matcher.
#pragma once
#include <array>
#include <cstdint>

#include "paksift/engine/candidate_blocks.h"
#include "paksift/engine/query.h"
#include "paksift/engine/substring_search.h"

namespace paksift::engine {

struct MessageGate {
  enum class Rule {
    Always,  // every message is searched (a conference name, an empty string)
    Header,  // a header field: an occurrence starts in the header block
    Text,    // the message text: an occurrence starts in a text block
    Whole,   // the entire message: in any of its blocks, or across the text's end
  };
  Rule rule = Rule::Always;
  // The string holds a blank, so it may match the blanks a NUL turns a text's rest into.
  bool nulMatters = false;
  // Header first bytes a match that starts in the text and ends in the header may go on with.
  std::array<bool, 256> joinStarts{};
};

// The gate of a prepared pattern searched in the search field `field`.
MessageGate gateFor(const Pattern& pattern, Field field);

// Whether the message whose header is block `headerBlock`, followed by text blocks up to
// `endBlock`, may match pattern number `pattern` of `marks`. `status` is its first byte.
inline bool mayMatch(const MessageGate& gate, const CandidateBlocks& marks, std::size_t pattern,
                     std::uint64_t headerBlock, std::uint64_t endBlock, std::uint8_t status) {
  switch (gate.rule) {
    case MessageGate::Rule::Always:
      return true;
    case MessageGate::Rule::Header:
      return marks.occurs(pattern, headerBlock, headerBlock + 1);
    case MessageGate::Rule::Text:
      return marks.occurs(pattern, headerBlock + 1, endBlock) ||
             (gate.nulMatters && marks.holdsNul(headerBlock + 1, endBlock));
    case MessageGate::Rule::Whole:
      return marks.occurs(pattern, headerBlock, endBlock) || gate.joinStarts[status] ||
             (gate.nulMatters && marks.holdsNul(headerBlock + 1, endBlock));
  }
  return true;
}

}  // namespace paksift::engine
