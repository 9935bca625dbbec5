// Marks where in the message file a match may be, so that the scan runs the matcher
// only on messages with a mark and reads just the block counts of the rest: for each
// pattern, the 128-byte blocks in which an occurrence of it starts, and the blocks that
// hold a NUL. The mapped file is searched in slices of 256 KB; different slices may be
// searched on different threads at once.
#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "paksift/engine/substring_search.h"

namespace paksift::engine {

class CandidateBlocks {
 public:
  // Slices hold this many bytes: whole blocks and whole 64-block mark words, so two
  // threads searching two slices never write the same word.
  static constexpr std::uint64_t sliceBytes = 1u << 18;
  static constexpr std::uint64_t blocksPerSlice = sliceBytes / 128;

  // `file` is the whole mapped message file and must stay mapped while this lives. Only
  // blocks below `blockLimit` are searched; `markNuls` asks for the NUL marks too.
  CandidateBlocks(std::string_view file, std::span<const Pattern* const> patterns, bool markNuls,
                  std::uint64_t blockLimit);

  std::uint64_t sliceCount() const { return sliceCount_; }
  std::uint64_t fileSize() const { return file_.size(); }
  // Marks the occurrences that start in the slice. Returns the slice's bytes (and the few
  // after it an occurrence may reach into), just read and so still in the cache.
  std::string_view searchSlice(std::uint64_t slice) { return searchSlice(slice, file_); }
  // The same, reading the slice through another mapping of the same file.
  std::string_view searchSlice(std::uint64_t slice, std::string_view file);

  // An occurrence of pattern number `pattern` starts in a block of [first, end). Only
  // searched slices hold marks.
  bool occurs(std::size_t pattern, std::uint64_t first, std::uint64_t end) const {
    return anyMark(occurrences_[pattern], first, end);
  }
  // A NUL lies in a block of [first, end).
  bool holdsNul(std::uint64_t first, std::uint64_t end) const { return anyMark(nuls_, first, end); }

 private:
  using Marks = std::vector<std::uint64_t>;  // one bit a block

  // Any bit of [first, end) set; blocks past the marks count as unmarked.
  static bool anyMark(const Marks& marks, std::uint64_t first, std::uint64_t end) {
    end = std::min<std::uint64_t>(end, marks.size() * 64);
    if (first >= end) return false;
    const std::uint64_t firstWord = first / 64, lastWord = (end - 1) / 64;
    const std::uint64_t from = ~std::uint64_t{0} << (first % 64);
    const std::uint64_t to = ~std::uint64_t{0} >> (63 - (end - 1) % 64);
    if (firstWord == lastWord) return (marks[firstWord] & from & to) != 0;
    if (marks[firstWord] & from) return true;
    for (std::uint64_t w = firstWord + 1; w < lastWord; ++w)
      if (marks[w]) return true;
    return (marks[lastWord] & to) != 0;
  }

  // Marks the occurrences that start at [from, to) of the slice's `bytes` (the slice begins
  // at file offset `begin`).
  void markOccurrences(const Pattern& pattern, Marks& marks, std::string_view bytes, std::uint64_t begin,
                       std::size_t from, std::size_t to);
  void markNulBlocks(std::string_view bytes, std::uint64_t begin);

  std::string_view file_;
  std::vector<const Pattern*> patterns_;
  std::uint64_t byteLimit_;
  std::uint64_t sliceCount_;
  std::size_t reach_ = 0;
  std::vector<Marks> occurrences_;
  Marks nuls_;
  bool markNuls_;
};

}  // namespace paksift::engine
