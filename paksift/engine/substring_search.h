// The substring search under the matcher: finds a prepared pattern in a text,
// folding A-Z where the pattern asks for it. It looks for the pattern's two rarest bytes
// a whole vector of positions at a time (AVX-512 or AVX2 where the processor has it, else
// SSE2, else byte by byte) and compares the whole pattern only where both are there.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace paksift::engine {

enum class SearchPath { Portable, Sse2, Avx2, Avx512 };

// A prepared pattern: the string without a leading "!", lowered when the search is
// case-insensitive, with the OR mask that makes a text byte compare folded, and the
// search path it is looked for with.
struct Pattern {
  using FindFunction = std::size_t (*)(const Pattern&, const char*, std::size_t);

  std::string bytes;
  std::string orMask;  // 0x20 at lower-case letters of a case-insensitive pattern, else 0
  // Positions of the two rarest bytes in mail text (the same one for a 1-byte pattern).
  std::size_t rare1 = 0, rare2 = 0;
  bool folded = false;    // some orMask byte is set
  bool hasBlank = false;  // the pattern holds a blank (it can match blanks a NUL leaves)
  SearchPath path = SearchPath::Portable;
  FindFunction find = nullptr;  // the search of `path`
};

// Fills rare1, rare2, folded and hasBlank from bytes and orMask; a pattern without a
// search path gets the widest one.
void chooseRareBytes(Pattern& pattern);

// Whether this processor and build can run the path.
bool searchPathAvailable(SearchPath path);
// The widest path this processor runs.
SearchPath widestSearchPath();
// Look for the pattern with another path. False (and the pattern unchanged) when the
// path is not available.
bool useSearchPath(Pattern& pattern, SearchPath path);

// True when the bytes equal the pattern's bytes from `from` on, folded as the pattern
// says. The bytes must not run past the pattern's end.
bool matchesPart(const Pattern& pattern, std::size_t from, std::string_view bytes);

// Offset of the first occurrence of the pattern in the text, or npos. An empty pattern
// is found at 0.
std::size_t findPattern(const Pattern& pattern, std::string_view text);

}  // namespace paksift::engine
