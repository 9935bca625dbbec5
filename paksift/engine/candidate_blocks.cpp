/*
 * Marks, for each pattern, which blocks of a packet file hold the start of an occurrence, and
 * optionally which blocks hold a NUL byte. The file, up to byteLimit_, is cut into slices.
 * searchSlice searches one slice, extended by reach_ bytes so that occurrences crossing its end
 * are still found. It sets bits in one bitmap per pattern plus nuls_, where bit n of a bitmap
 * stands for block n of the file.
 */
#include "paksift/engine/candidate_blocks.h"

#include <cstring>

#include "paksift/qwk/packet_files.h"

namespace paksift::engine {

namespace {

// Each slice fills whole 64-bit words, so one slice's marks never share a word with the next
// one's.
static_assert(CandidateBlocks::sliceBytes % (qwk::blockSize * 64) == 0);
static_assert(CandidateBlocks::blocksPerSlice * qwk::blockSize == CandidateBlocks::sliceBytes);

// The piece of a slice searched for every pattern in turn.
constexpr std::size_t pieceBytes = 16 * 1024;
static_assert(pieceBytes % qwk::blockSize == 0 && CandidateBlocks::sliceBytes % pieceBytes == 0);

void setMark(std::vector<std::uint64_t>& marks, std::uint64_t block) {
  marks[block / 64] |= std::uint64_t{1} << (block % 64);
}

}  // namespace

CandidateBlocks::CandidateBlocks(std::string_view file, std::span<const Pattern* const> patterns,
                                 bool markNuls, std::uint64_t blockLimit)
    : file_(file),
      patterns_(patterns.begin(), patterns.end()),
      byteLimit_(std::min<std::uint64_t>(file.size(), blockLimit * qwk::blockSize)),
      sliceCount_((byteLimit_ + sliceBytes - 1) / sliceBytes),
      markNuls_(markNuls) {
  for (const Pattern* p : patterns_)
    if (!p->bytes.empty()) reach_ = std::max(reach_, p->bytes.size() - 1);
  const std::size_t words = static_cast<std::size_t>(sliceCount_ * blocksPerSlice / 64);
  occurrences_.assign(patterns_.size(), Marks(words, 0));
  if (markNuls_) nuls_.assign(words, 0);
}

std::string_view CandidateBlocks::searchSlice(std::uint64_t slice, std::string_view file) {
  const std::uint64_t begin = slice * sliceBytes;
  const auto sliceLength = static_cast<std::size_t>(std::min(byteLimit_, begin + sliceBytes) - begin);
  // The overlap may read past byteLimit_, up to the end of the file, but only occurrences starting
  // inside the slice are marked.
  const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(file.size() - begin, sliceLength + reach_));
  const std::string_view bytes = file.substr(static_cast<std::size_t>(begin), length);
  // With more than one thing to look for, each piece is searched for all of them while it
  // is in the nearest cache.
  const std::size_t piece = patterns_.size() + markNuls_ > 1 ? pieceBytes : sliceLength;
  for (std::size_t from = 0; from < sliceLength; from += piece) {
    const std::size_t to = std::min(sliceLength, from + piece);
    for (std::size_t k = 0; k < patterns_.size(); ++k)
      markOccurrences(*patterns_[k], occurrences_[k], bytes, begin, from, to);
    if (markNuls_) markNulBlocks(bytes.substr(from, to - from), begin + from);
  }
  return bytes;
}

// One mark a block is enough, so after an occurrence the search goes on at the next block.
void CandidateBlocks::markOccurrences(const Pattern& pattern, Marks& marks, std::string_view bytes,
                                      std::uint64_t begin, std::size_t from, std::size_t to) {
  const std::size_t reach = std::min(bytes.size(), to + pattern.bytes.size() - 1);
  while (from < to) {
    const std::size_t at = findPattern(pattern, bytes.substr(from, reach - from));
    // A match starting at or after to lies outside this piece and is left unmarked here.
    if (at == std::string_view::npos || from + at >= to) return;
    const std::size_t block = (from + at) / qwk::blockSize;
    setMark(marks, begin / qwk::blockSize + block);
    // begin and from stay block-aligned, because slices and pieces are whole blocks.
    from = (block + 1) * qwk::blockSize;
  }
}

void CandidateBlocks::markNulBlocks(std::string_view bytes, std::uint64_t begin) {
  std::size_t from = 0;
  while (from < bytes.size()) {
    const void* nul = std::memchr(bytes.data() + from, 0, bytes.size() - from);
    if (!nul) return;
    const auto block =
        static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()) / qwk::blockSize;
    setMark(nuls_, begin / qwk::blockSize + block);
    from = (block + 1) * qwk::blockSize;
  }
}

}  // namespace paksift::engine
