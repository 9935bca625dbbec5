/*
 * Picks the pre-check a message gets for a pattern and a search field; an empty pattern or the
 * conference field gets the default gate.
 */
#include "paksift/search/message_gate.h"

#include "paksift/state/search_settings.h"

MessageGate gateFor(const Pattern& pattern, int field) {
  MessageGate gate;
  if (pattern.bytes.empty()) return gate;
  switch (field) {
    case FieldTo:
    case FieldFrom:
    case FieldSubject:
      gate.rule = MessageGate::Rule::Header;
      return gate;
    case FieldConference:
      return gate;
    case FieldMessageBody:
      gate.rule = MessageGate::Rule::Text;
      break;
    default:  // Entire Message, and any other value, as the match engine reads it
      gate.rule = MessageGate::Rule::Whole;
      // Each byte b that the OR mask at position k turns into pattern byte k is marked, e.g. both
      // 'A' and 'a' under a mask of 0x20.
      for (std::size_t k = 1; k < pattern.bytes.size(); ++k)
        for (int b = 0; b < 256; ++b)
          if (static_cast<char>(b | pattern.orMask[k]) == pattern.bytes[k])
            gate.joinStarts[static_cast<std::size_t>(b)] = true;
      break;
  }
  gate.nulMatters = pattern.hasBlank;
  return gate;
}
