/*
 * Chooses how the candidate-block marks may rule out a message for one prepared pattern, by the
 * field that pattern is searched in.
 */
#include "paksift/engine/message_gate.h"

namespace paksift::engine {

MessageGate gateFor(const Pattern& pattern, Field field) {
  MessageGate gate;
  if (pattern.bytes.empty()) return gate;
  switch (field) {
    case Field::To:
    case Field::From:
    case Field::Subject:
      gate.rule = MessageGate::Rule::Header;
      return gate;
    case Field::Conference:
      return gate;
    case Field::MessageBody:
      gate.rule = MessageGate::Rule::Text;
      break;
    case Field::EntireMessage:
      gate.rule = MessageGate::Rule::Whole;
      // Flags every header first byte that can match any pattern byte after the first, because a
      // match across the join can put that byte at any later position.
      for (std::size_t k = 1; k < pattern.bytes.size(); ++k)
        for (int b = 0; b < 256; ++b)
          if (static_cast<char>(b | pattern.orMask[k]) == pattern.bytes[k])
            gate.joinStarts[static_cast<std::size_t>(b)] = true;
      break;
  }
  gate.nulMatters = pattern.hasBlank;
  return gate;
}

}  // namespace paksift::engine
