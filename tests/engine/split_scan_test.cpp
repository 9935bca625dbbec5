// The scan of a mapped file skips messages by where the strings occur in the file and
// reads the two halves of a large file on two threads. Whatever the packet holds, it must
// find exactly what one plain reading of every message through the read window finds:
// the same matches, headers, end and last header.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "conferences.h"
#include "engine_tester.h"
#include "paksift/engine/candidate_blocks.h"
#include "support/packet_builder.h"
#include "support/temp_dir.h"

using namespace paksift::engine;
using namespace paksift::qwk;

namespace {

constexpr std::uint64_t sliceBytes = CandidateBlocks::sliceBytes;

// Common words, and now and then one of the searched ones, so that most messages can be
// passed over by where the strings occur.
std::string randomLine(std::mt19937& rng) {
  static const char* const common[] = {"the", "modem", "was", "here", "board", "reply", "  ",
                                       "sysop", "door", "game", "baud", "net"};
  static const char* const rare[] = {"Kilroy", "kilroy", "KILROY", "zebra", "smith"};
  std::string line;
  const int count = 3 + static_cast<int>(rng() % 9);
  for (int i = 0; i < count; ++i) {
    if (!line.empty()) line += ' ';
    line += rng() % 400 == 0 ? rare[rng() % std::size(rare)] : common[rng() % std::size(common)];
  }
  return line;
}

// About 9 MB of messages (more than the four slices from which the file is read in two
// halves), and the headers' block indexes.
packet::Packet randomPacket(unsigned seed) {
  std::mt19937 rng(seed);
  const char* const senders[] = {"SMITH", "JONES", "KILROY", "SYSOP"};
  const int conferences[] = {0, 5, 7, 300};
  packet::Packet p;
  for (int n = 1; n <= 9000; ++n) {
    packet::Message m;
    m.number = n;
    m.from = senders[rng() % 4];
    m.conference = conferences[rng() % 4];
    m.subject = rng() % 20 == 0 ? "About Kilroy" : "Re: the board";
    m.rightJustify = rng() % 2 == 0;
    const int lines = 4 + static_cast<int>(rng() % 40);
    for (int i = 0; i < lines; ++i) m.lines.push_back(randomLine(rng));
    p.messages.push_back(std::move(m));
  }
  return p;
}

struct Damage {
  const char* name;
  // Where the file's messages end early: a block count of 0 at this header (by its place
  // among the headers, as a fraction of them), or none.
  double zeroCountAt = -1;
  double negativeCountAt = -1;
};

// The packet's bytes, with what can trip the shortcuts written into the message texts:
// text blocks whose count field looks like a header's (one at the block where the second
// half begins), a word across the first slice boundary, NULs followed by more text.
std::string damagedFile(const packet::Packet& p, const Damage& damage, unsigned seed) {
  std::string bytes = packet::messagesDat(p);
  const std::vector<std::uint32_t> headers = packet::headerBlocks(p);
  const std::set<std::uint64_t> headerSet(headers.begin(), headers.end());
  const std::uint64_t blocks = bytes.size() / blockSize;
  const auto textBlock = [&](std::uint64_t block) { return block > 0 && block < blocks && !headerSet.count(block); };
  std::mt19937 rng(seed);
  for (std::uint64_t block = 1; block < blocks; ++block) {
    if (!textBlock(block)) continue;
    if (rng() % 20 == 0) bytes.replace(block * blockSize + hdr::blocks, 6, "    17");
    if (rng() % 50 == 0) bytes[block * blockSize + rng() % blockSize] = '\0';
  }
  const std::uint64_t slices = (bytes.size() + sliceBytes - 1) / sliceBytes;
  const std::uint64_t middle = slices / 2 * (sliceBytes / blockSize);
  EXPECT_TRUE(textBlock(middle)) << "the second half should begin inside a message";
  bytes.replace(middle * blockSize + hdr::blocks, 6, "     3");
  // A word across the first slice boundary that falls inside a message text.
  std::uint64_t across = sliceBytes - 3;
  while (!textBlock(across / blockSize) || !textBlock((across + 6) / blockSize)) across += sliceBytes;
  EXPECT_LT(across, bytes.size() / 2);
  bytes.replace(across, 6, "Kilroy");
  const auto countAt = [&](double where, const char* field) {
    if (where < 0) return;
    const std::uint64_t header = headers[static_cast<std::size_t>(where * static_cast<double>(headers.size()))];
    bytes.replace(header * blockSize + hdr::blocks, 6, field);
  };
  countAt(damage.zeroCountAt, "     0");
  countAt(damage.negativeCountAt, "    -2");
  return bytes;
}

struct Search {
  const char* name;
  Codes definition;
};

TEST(SplitScan, FindsWhatAPlainReadingFinds) {
  const Damage damages[] = {
      {"whole packet"},
      {"a zero block count in the second half", 0.8},
      {"a negative block count in the first half", -1, 0.3},
  };
  const Search searches[] = {
      {"word anywhere", {"Kilroy", "", FieldEntireMessage, 0, NegationSingle, 0, 0}},
      {"word in the body, any case", {"kilroy", "", FieldMessageBody, 0, NegationSingle, 0, 1}},
      {"blanks, which NULs make", {"zebra  ", "", FieldMessageBody, 0, NegationSingle, 0, 0}},
      {"blanks across the header", {"  1", "", FieldEntireMessage, 0, NegationSingle, 0, 0}},
      {"sender", {"smith", "", FieldFrom, 0, NegationSingle, 0, 1}},
      {"subject", {"kilroy", "", FieldSubject, 0, NegationSingle, 0, 1}},
      {"conference name", {"general", "", FieldConference, 0, NegationSingle, 0, 1}},
      {"NOT", {"!kilroy", "", FieldEntireMessage, 0, NegationSingleNot, 0, 1}},
      {"OR", {"zebra", "kilroy", FieldMessageBody, FieldSubject, NegationBoth, LogicOr, 1}},
      {"AND NOT", {"kilroy", "!zebra", FieldMessageBody, FieldEntireMessage, NegationSecondNot, LogicAnd, 1}},
      {"absent", {"qzxjvkw", "", FieldEntireMessage, 0, NegationSingle, 0, 1}},
  };
  const Conferences conferences({{0, "Main Board"}, {5, "General Chat"}, {7, "Generalities"}, {300, "Three Hundred"}});
  TempDir dir;
  const packet::Packet p = randomPacket(7);
  for (const Damage& damage : damages) {
    const std::string path = dir.file(std::string("MESSAGES") + std::to_string(&damage - damages) + ".DAT");
    const std::string bytes = damagedFile(p, damage, 11);
    ASSERT_GE(bytes.size(), 4 * sliceBytes);
    packet::writeFile(path, bytes);
    for (const Search& s : searches) {
      const Query query = queryOf(s.definition);
      SCOPED_TRACE(testing::Message() << damage.name << ", " << s.name);
      const Found all = scanEveryWay(path, query, conferences.names());
      // Then a sink that fills up near the end, and one that fills in the first half.
      std::vector<std::size_t> capacities;
      if (all.blocks.size() > 10) capacities.push_back(all.blocks.size() - 3);
      if (all.blocks.size() > 100) capacities.push_back(50);
      for (const std::size_t capacity : capacities) {
        SCOPED_TRACE(testing::Message() << "capacity " << capacity);
        const Found some = scanEveryWay(path, query, conferences.names(), capacity);
        EXPECT_EQ(some.end, ScanEnd::CapacityReached);
        EXPECT_EQ(some.blocks, std::vector<std::uint32_t>(all.blocks.begin(), all.blocks.begin() + capacity));
      }
    }
  }
}

}  // namespace
