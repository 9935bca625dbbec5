/*
 * Finds the first start of a prepared pattern in a text by testing many starts at once against
 * only the pattern's two rarest bytes, then comparing the whole pattern at each start where both
 * agree. chooseRareBytes picks those two positions from a byte-frequency table. It also gives the
 * pattern the find function of the widest search path unless it already has one, and useSearchPath
 * swaps that function for another available path. findPattern deals with an empty pattern and a
 * text shorter than the pattern, so every find function can assume n >= m. Each vector search
 * hands a text too short for its width to the next narrower search, down to the byte-by-byte loop.
 */
#include "paksift/engine/substring_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "paksift/engine/byte_frequency.h"

#if defined(__x86_64__) || defined(__i386__)
#define PAKSIFT_X86 1
#include <immintrin.h>
#endif

namespace paksift::engine {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// How common a pattern byte is in the text, counting both cases of a folded letter.
int commonness(const Pattern& p, std::size_t at) {
  const auto byte = static_cast<unsigned char>(p.bytes[at]);
  int r = byte_frequency::rank[byte];
  // A folded position matches both cases, so it counts as common as the more common of the two: a
  // lowered letter with mask 0x20 also takes the rank of its upper case (byte & ~0x20).
  if (p.orMask[at]) r = std::max<int>(r, byte_frequency::rank[byte & ~0x20u]);
  return r;
}

bool equalPart(const Pattern& p, std::size_t from, std::size_t to, const char* at) {
  // A folded pattern ORs each text byte with the mask so an upper-case letter becomes lower case:
  // 'Q' (0x51) | 0x20 is 'q' (0x71), which equals the lowered pattern byte. Where the mask is 0
  // the byte must match exactly.
  if (!p.folded) return std::memcmp(at, p.bytes.data() + from, to - from) == 0;
  for (std::size_t j = from; j < to; ++j, ++at)
    if (static_cast<char>(*at | p.orMask[j]) != p.bytes[j]) return false;
  return true;
}

bool equalAt(const Pattern& p, const char* at) { return equalPart(p, 0, p.bytes.size(), at); }

// Candidate starts below `end` where both rare bytes match, one at a time.
std::size_t findPortable(const Pattern& p, const char* h, std::size_t begin, std::size_t end) {
  // Candidate starts are [begin, end), and end is at most n - m + 1, so reads at start + rare1 and
  // start + rare2 stay inside the text.
  const char b1 = p.bytes[p.rare1], o1 = p.orMask[p.rare1];
  const char b2 = p.bytes[p.rare2], o2 = p.orMask[p.rare2];
  if (!o1) {
    // memchr is the fastest portable way to the next rare byte.
    std::size_t i = begin;
    while (i < end) {
      // Scanning end - i bytes from i + rare1 covers exactly the starts i .. end - 1; the hit's
      // offset minus rare1 is the candidate start.
      const void* hit = std::memchr(h + i + p.rare1, b1, end - i);
      if (!hit) return npos;
      i = static_cast<std::size_t>(static_cast<const char*>(hit) - h) - p.rare1;
      if (static_cast<char>(h[i + p.rare2] | o2) == b2 && equalAt(p, h + i)) return i;
      // Step past a rejected candidate so memchr does not find the same byte again.
      ++i;
    }
    return npos;
  }
  // A folded rare byte may be in either case, which one memchr cannot look for, so every start is
  // tested.
  for (std::size_t i = begin; i < end; ++i)
    if (static_cast<char>(h[i + p.rare1] | o1) == b1 && static_cast<char>(h[i + p.rare2] | o2) == b2 &&
        equalAt(p, h + i))
      return i;
  return npos;
}

#if PAKSIFT_X86

// Each candidate of a bit mask of block positions starting at `base`, in order.
template <class Mask>
inline std::size_t verifyMask(const Pattern& p, const char* h, std::size_t base, Mask mask, std::size_t lastStart) {
  // Bits are taken lowest first (ctz, then clearing the lowest set bit), so the earliest start
  // whose full compare succeeds is the one returned.
  while (mask) {
    const std::size_t at = base + static_cast<std::size_t>(__builtin_ctzll(mask));
    if (at <= lastStart && equalAt(p, h + at)) return at;
    mask &= mask - 1;
  }
  return npos;
}

struct Sse2Probe {
  __m128i b1, o1, b2, o2;
  explicit Sse2Probe(const Pattern& p)
      : b1(_mm_set1_epi8(p.bytes[p.rare1])), o1(_mm_set1_epi8(p.orMask[p.rare1])),
        b2(_mm_set1_epi8(p.bytes[p.rare2])), o2(_mm_set1_epi8(p.orMask[p.rare2])) {}
  // Bit k set: both rare bytes match for the start at + k.
  unsigned mask(const Pattern& p, const char* at) const {
    // Each load reads 16 text bytes at offset rare1 (or rare2) from the block's first start;
    // OR-ing the mask folds them as equalPart does.
    const __m128i x = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + p.rare1)), o1);
    const __m128i y = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + p.rare2)), o2);
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, b1), _mm_cmpeq_epi8(y, b2))));
  }
};

// Starts [0, n - m]; 16 at a time, the last block overlapping the one before it.
std::size_t findSse2(const Pattern& p, const char* h, std::size_t n) {
  const std::size_t m = p.bytes.size();
  // The count of valid starts; n >= m because findPattern checked it.
  const std::size_t starts = n - m + 1;
  if (starts < 16) return findPortable(p, h, 0, starts);
  const Sse2Probe probe(p);
  const std::size_t lastStart = n - m;
  std::size_t i = 0;
  // Whole blocks of 16 starts. A block whose starts are all at most n - m reads no further than n
  // - m + rare, which is at most n - 1.
  for (; i + 16 <= starts; i += 16)
    if (unsigned mask = probe.mask(p, h + i))
      if (std::size_t at = verifyMask(p, h, i, mask, lastStart); at != npos) return at;
  if (i < starts) {
    // One block ending exactly at the last start covers the rest: n = 20, m = 4 gives starts 0..15
    // in the loop, then the block 1..16. Its overlapping starts were already rejected, so its
    // first match is still the first overall.
    i = starts - 16;
    if (unsigned mask = probe.mask(p, h + i)) return verifyMask(p, h, i, mask, lastStart);
  }
  return npos;
}

struct Avx2Probe {
  __m256i b1, o1, b2, o2;
  const char* h1;
  const char* h2;
};

// Byte k is 0xFF: both rare bytes match for the start at + k.
__attribute__((target("avx2"), always_inline)) inline __m256i avx2Hits(const Avx2Probe& q,
                                                                       std::size_t at) {
  const __m256i x = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q.h1 + at)), q.o1);
  const __m256i y = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q.h2 + at)), q.o2);
  return _mm256_and_si256(_mm256_cmpeq_epi8(x, q.b1), _mm256_cmpeq_epi8(y, q.b2));
}

__attribute__((target("avx2"))) std::size_t findAvx2(const Pattern& p, const char* h, std::size_t n) {
  const std::size_t m = p.bytes.size();
  const std::size_t starts = n - m + 1;
  // Fewer than 32 starts cannot fill an AVX2 block, so they go to the SSE2 search, which in turn
  // passes fewer than 16 to the byte-by-byte loop.
  if (starts < 32) return findSse2(p, h, n);
  // h1 and h2 point the loads straight at the rare-byte positions, saving an add for each load.
  const Avx2Probe q{_mm256_set1_epi8(p.bytes[p.rare1]), _mm256_set1_epi8(p.orMask[p.rare1]),
                    _mm256_set1_epi8(p.bytes[p.rare2]), _mm256_set1_epi8(p.orMask[p.rare2]),
                    h + p.rare1, h + p.rare2};
  const std::size_t lastStart = n - m;
  std::size_t i = 0;
  // Two vectors per step: one test of both for the common case of no candidate.
  for (; i + 64 <= starts; i += 64) {
    const __m256i a = avx2Hits(q, i), b = avx2Hits(q, i + 32);
    // testz of a value with itself is 1 only when every byte is zero, meaning no start among these
    // 64 has both rare bytes.
    if (_mm256_testz_si256(_mm256_or_si256(a, b), _mm256_or_si256(a, b))) continue;
    // a covers starts i .. i + 31 and is checked before b, which keeps the first match first.
    if (unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(a)))
      if (std::size_t at = verifyMask(p, h, i, mask, lastStart); at != npos) return at;
    if (unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(b)))
      if (std::size_t at = verifyMask(p, h, i + 32, mask, lastStart); at != npos) return at;
  }
  // A remainder of 32 to 63 starts is read one vector at a time; one overlapping block then covers
  // the last few starts, as in findSse2.
  for (; i + 32 <= starts; i += 32)
    if (unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(avx2Hits(q, i))))
      if (std::size_t at = verifyMask(p, h, i, mask, lastStart); at != npos) return at;
  if (i < starts) {
    i = starts - 32;
    if (unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(avx2Hits(q, i))))
      return verifyMask(p, h, i, mask, lastStart);
  }
  return npos;
}

struct Avx512Probe {
  __m512i b1, o1, b2, o2;
  const char* h1;
  const char* h2;
};

// Bit k set: both rare bytes match for the start at + k.
__attribute__((target("avx512bw"), always_inline)) inline std::uint64_t avx512Hits(const Avx512Probe& q,
                                                                                 std::size_t at) {
  const __m512i x = _mm512_or_si512(_mm512_loadu_si512(q.h1 + at), q.o1);
  const __m512i y = _mm512_or_si512(_mm512_loadu_si512(q.h2 + at), q.o2);
  return _mm512_cmpeq_epi8_mask(x, q.b1) & _mm512_cmpeq_epi8_mask(y, q.b2);
}

// As findAvx2, 64 starts a vector: half the instructions for the same bytes, which tells
// when the bytes come from the cache.
__attribute__((target("avx512bw"))) std::size_t findAvx512(const Pattern& p, const char* h, std::size_t n) {
  const std::size_t m = p.bytes.size();
  const std::size_t starts = n - m + 1;
  // Fewer than 64 starts go to the AVX2 search.
  if (starts < 64) return findAvx2(p, h, n);
  const Avx512Probe q{_mm512_set1_epi8(p.bytes[p.rare1]), _mm512_set1_epi8(p.orMask[p.rare1]),
                      _mm512_set1_epi8(p.bytes[p.rare2]), _mm512_set1_epi8(p.orMask[p.rare2]),
                      h + p.rare1, h + p.rare2};
  const std::size_t lastStart = n - m;
  std::size_t i = 0;
  for (; i + 128 <= starts; i += 128) {
    const std::uint64_t a = avx512Hits(q, i), b = avx512Hits(q, i + 64);
    // Both masks are zero: no candidate among these 128 starts.
    if (!(a | b)) continue;
    if (a)
      if (std::size_t at = verifyMask(p, h, i, a, lastStart); at != npos) return at;
    if (b)
      if (std::size_t at = verifyMask(p, h, i + 64, b, lastStart); at != npos) return at;
  }
  for (; i + 64 <= starts; i += 64)
    if (const std::uint64_t mask = avx512Hits(q, i))
      if (std::size_t at = verifyMask(p, h, i, mask, lastStart); at != npos) return at;
  if (i < starts) {
    i = starts - 64;
    if (const std::uint64_t mask = avx512Hits(q, i)) return verifyMask(p, h, i, mask, lastStart);
  }
  return npos;
}

bool cpuHasAvx2() {
  // __builtin_cpu_init fills in the processor data that __builtin_cpu_supports reads.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

bool cpuHasAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512bw");
}

#endif  // PAKSIFT_X86

std::size_t findPortableAll(const Pattern& p, const char* h, std::size_t n) {
  // All starts 0 .. n - m; findPattern has made sure that n >= m.
  return findPortable(p, h, 0, n - p.bytes.size() + 1);
}

// On x86 the three vector paths get their own functions. Portable, and every path in a build for
// another processor, gets the byte-by-byte search.
Pattern::FindFunction functionFor(SearchPath path) {
#if PAKSIFT_X86
  if (path == SearchPath::Avx512) return findAvx512;
  if (path == SearchPath::Avx2) return findAvx2;
  if (path == SearchPath::Sse2) return findSse2;
#endif
  (void)path;
  return findPortableAll;
}

}  // namespace

SearchPath widestSearchPath() {
#if PAKSIFT_X86
  // Tested on the first call and kept in a function-local static. An x86 build never answers
  // Portable: SSE2 is its narrowest path.
  static const SearchPath widest =
      cpuHasAvx512() ? SearchPath::Avx512 : cpuHasAvx2() ? SearchPath::Avx2 : SearchPath::Sse2;
  return widest;
#else
  return SearchPath::Portable;
#endif
}

void chooseRareBytes(Pattern& p) {
  const std::size_t m = p.bytes.size();
  p.folded = std::any_of(p.orMask.begin(), p.orMask.end(), [](char c) { return c != 0; });
  p.hasBlank = p.bytes.find(' ') != std::string::npos;
  p.rare1 = p.rare2 = 0;
  // A pattern that already has a find function keeps its path. This step runs before the
  // empty-pattern return, so even an empty pattern gets a function.
  if (!p.find) useSearchPath(p, widestSearchPath());
  if (m == 0) return;
  // rare1 is the least common position; the strict < keeps the earliest one on ties.
  for (std::size_t j = 1; j < m; ++j)
    if (commonness(p, j) < commonness(p, p.rare1)) p.rare1 = j;
  if (m == 1) return;
  // rare2 starts at a position other than rare1 and moves to the least common of the rest. With
  // all ranks equal this gives rare1 = 0 and rare2 = 1; a 1-byte pattern keeps both at 0.
  p.rare2 = p.rare1 == 0 ? 1 : 0;
  for (std::size_t j = 0; j < m; ++j)
    if (j != p.rare1 && commonness(p, j) < commonness(p, p.rare2)) p.rare2 = j;
}

bool searchPathAvailable(SearchPath path) {
#if PAKSIFT_X86
  if (path == SearchPath::Avx512) return cpuHasAvx512();
  if (path == SearchPath::Avx2) return cpuHasAvx2();
  // Portable and SSE2 count as always present on x86.
  return true;
#else
  return path == SearchPath::Portable;
#endif
}

bool useSearchPath(Pattern& pattern, SearchPath path) {
  if (!searchPathAvailable(path)) return false;
  pattern.path = path;
  pattern.find = functionFor(path);
  return true;
}

bool matchesPart(const Pattern& p, std::size_t from, std::string_view bytes) {
  // from + bytes.size() must not pass the pattern's end, because equalPart reads pattern and mask
  // bytes over that whole range.
  return equalPart(p, from, from + bytes.size(), bytes.data());
}

std::size_t findPattern(const Pattern& p, std::string_view text) {
  const std::size_t m = p.bytes.size();
  // An empty pattern is found at 0. Returning early for a shorter text also keeps n - m + 1 in the
  // find functions from wrapping around.
  if (m == 0) return 0;
  if (text.size() < m) return npos;
  return p.find(p, text.data(), text.size());
}

}  // namespace paksift::engine
