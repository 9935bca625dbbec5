/*
 * Builds bitmaps of which blocks of a file may hold each pattern's start and, when asked, a NUL
 * byte. One bit stands for one block, with 64 bits to each word. The file is searched one slice at
 * a time. Each slice's view runs reach_ bytes past its end, so a match that starts in the slice
 * but ends after it is still found, while only starts inside the slice are marked.
 */
#include "paksift/search/candidate_blocks.h"

#include <cstring>

#include "paksift/packets/packet_files.h"

namespace {

// A slice's marks fill whole 64-bit words, so the word count computed in the constructor divides
// exactly.
static_assert(CandidateBlocks::sliceBytes % (blockSize * 64) == 0);
static_assert(CandidateBlocks::blocksPerSlice * blockSize == CandidateBlocks::sliceBytes);

void setMark(std::vector<std::uint64_t>& marks, std::uint64_t block) {
  marks[block / 64] |= std::uint64_t{1} << (block % 64);
}

}  // namespace

// byteLimit_ is the smaller of the file size and blockLimit whole blocks. The slice count rounds
// up, so one byte past a full slice makes 2 slices.
CandidateBlocks::CandidateBlocks(std::string_view file, std::span<const Pattern* const> patterns,
                                 bool markNuls, std::uint64_t blockLimit)
    : file_(file),
      patterns_(patterns.begin(), patterns.end()),
      byteLimit_(std::min<std::uint64_t>(file.size(), blockLimit * blockSize)),
      sliceCount_((byteLimit_ + sliceBytes - 1) / sliceBytes),
      markNuls_(markNuls) {
  // reach_ is the longest pattern length minus 1. Empty patterns add nothing.
  for (const Pattern* p : patterns_)
    if (!p->bytes.empty()) reach_ = std::max(reach_, p->bytes.size() - 1);
  const std::size_t words = static_cast<std::size_t>(sliceCount_ * blocksPerSlice / 64);
  occurrences_.assign(patterns_.size(), Marks(words, 0));
  if (markNuls_) nuls_.assign(words, 0);
}

std::string_view CandidateBlocks::searchSlice(std::uint64_t slice, std::string_view file) {
  const std::uint64_t begin = slice * sliceBytes;
  const auto sliceLength = static_cast<std::size_t>(std::min(byteLimit_, begin + sliceBytes) - begin);
  // The extra reach_ bytes may run past byteLimit_ but never past the end of the file, which keeps
  // file.size() - begin from exceeding what exists.
  const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(file.size() - begin, sliceLength + reach_));
  const std::string_view bytes = file.substr(static_cast<std::size_t>(begin), length);
  for (std::size_t k = 0; k < patterns_.size(); ++k)
    markOccurrences(*patterns_[k], occurrences_[k], bytes, begin, sliceLength);
  // NULs are looked for only inside the slice itself, not in the extra reach bytes.
  if (markNuls_) markNulBlocks(bytes.substr(0, sliceLength), begin);
  return bytes;
}

// One mark a block is enough, so after an occurrence the search goes on at the next block.
void CandidateBlocks::markOccurrences(const Pattern& pattern, Marks& marks, std::string_view bytes,
                                      std::uint64_t begin, std::size_t sliceLength) {
  std::size_t from = 0;
  while (from < sliceLength) {
    const std::size_t at = findPattern(pattern, bytes.substr(from));
    // A match starting at or after sliceLength lies in the extra bytes and belongs to the next
    // slice.
    if (at == std::string_view::npos || from + at >= sliceLength) return;
    const std::size_t block = (from + at) / blockSize;
    setMark(marks, begin / blockSize + block);
    // With block size B, a match at 3B + 5 marks block 3, and the search resumes at 4B.
    from = (block + 1) * blockSize;
  }
}

void CandidateBlocks::markNulBlocks(std::string_view bytes, std::uint64_t begin) {
  std::size_t from = 0;
  while (from < bytes.size()) {
    const void* nul = std::memchr(bytes.data() + from, 0, bytes.size() - from);
    if (!nul) return;
    const auto block = static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()) / blockSize;
    setMark(nuls_, begin / blockSize + block);
    from = (block + 1) * blockSize;
  }
}
