// What a search asks: one or two strings, the part of a message each is looked for in,
// whether it must not occur, how two strings combine and whether letters A-Z match in
// either case.
#pragma once
#include <optional>
#include <string>

namespace paksift::engine {

enum class Field { EntireMessage, To, From, Subject, MessageBody, Conference };
enum class Logic { Or, And };
enum class LetterCase { Sensitive, Insensitive };

// One string and where it is looked for. The text is searched up to its first NUL and
// without a leading "!" (which is how a string is marked negated when it is entered).
struct Term {
  std::string text;
  Field field = Field::EntireMessage;
  bool negated = false;  // the message matches when the string does not occur
};

struct Query {
  Term first;
  std::optional<Term> second;  // a multiple search
  Logic logic = Logic::Or;     // how the two strings of a multiple search combine
  LetterCase letters = LetterCase::Insensitive;
  // No message matches (what a damaged definition of unknown negation asks for). The
  // strings are still prepared and every message is read.
  bool matchesNothing = false;
};

}  // namespace paksift::engine
