/*
 * Checks the helpers that read and write QWK message files block by block. blockCount,
 * conferenceNumber, applyConferenceRule and headerField are fed headers built by
 * packet::messageHeader, and textLines is fed raw message text. The reading tests write whole
 * packets with packet::writeQwk or writeRep, or raw MESSAGES.DAT bytes, and open them with
 * openPacketStream. readNextMessage then walks headers in file order through a MessageCursor,
 * stepping by each header's block count. readMessageAt and writeHeaderAt go straight to a given
 * block index. A stream from a missing file makes reads and writes return false.
 */
#include "paksift/qwk/packet_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/packet_builder.h"
#include "support/temp_dir.h"

using namespace paksift::qwk;

namespace {

// Builds a header from an otherwise default message whose block-count field holds exactly the
// given text.
MessageHeader headerWithBlockField(std::string_view field) {
  packet::Message m;
  m.blockCountField = std::string(field);
  return packet::messageHeader(m, 1);
}

TEST(BlockCount, ReadsTheSignedNumberAtTheStartOfTheField) {
  struct Case {
    std::string field;
    int expected;
  };
  // Blanks and tabs before the number are skipped, and a leading sign is honoured. Reading stops
  // at the first non-digit, so "1 2" gives 1. A field with no digits at all (blanks only, letters
  // or NULs) gives 0.
  const std::vector<Case> cases = {
      {"2     ", 2},   {"     2", 2},   {"    12", 12},  {"12    ", 12}, {"     1", 1},
      {"      ", 0},   {"+3    ", 3},   {"-2    ", -2},  {"  -7  ", -7}, {"\t 5   ", 5},
      {"1 2   ", 1},   {"abc   ", 0},   {"999999", 999999},
      {std::string("\0\0\0\0\0\0", 6), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(blockCount(headerWithBlockField(c.field)), c.expected) << '"' << c.field << '"';
  }
}

TEST(BlockCount, StopsAtTheEndOfItsField) {
  // A digit in the active-flag byte after a full field must not be read as part of it.
  packet::Message m;
  m.blockCountField = "000002";
  m.patches = {{hdr::active, "7"}};
  // The result is 2, not 27: reading ends with the six-character field and never takes in the
  // patched byte after it.
  EXPECT_EQ(blockCount(packet::messageHeader(m, 2)), 2);
}

TEST(ConferenceNumber, LowByteOnlyWhenBit13IsSet) {
  struct Case {
    std::uint8_t lo, hi;
    int expected;
  };
  // Bit 13 of the 16-bit value is 0x20 in the high byte. With it set, only the low byte counts:
  // 0x2710 gives 0x10, and 0x3FFF gives 255. Without it, the whole value is taken: 0x012A is 298,
  // and 0x1F00 stays 0x1F00.
  const std::vector<Case> cases = {
      {0x05, 0x20, 5}, {0x05, 0x00, 5}, {0x2A, 0x01, 298}, {0x00, 0x00, 0},
      {0xFF, 0x3F, 255}, {0x10, 0x27, 0x2710 & 0xFF}, {0xE8, 0x03, 1000}, {0x00, 0x1F, 0x1F00},
  };
  for (const Case& c : cases) {
    packet::Message m;
    m.conferenceBytes = {c.lo, c.hi};
    MessageHeader h = packet::messageHeader(m, 1);
    EXPECT_EQ(conferenceNumber(h), c.expected) << int(c.lo) << ' ' << int(c.hi);
    // Rewrites the two stored bytes so the plain 16-bit value is the number itself; 0x05,0x20
    // becomes 0x05,0x00. Reading the header again must give the same number.
    applyConferenceRule(h);
    EXPECT_EQ(h[hdr::conference] | (h[hdr::conference + 1] << 8), c.expected);
    EXPECT_EQ(conferenceNumber(h), c.expected);
  }
}

TEST(HeaderField, ViewsTheStoredBytes) {
  packet::Message m;
  m.to = "A name of exactly 25 char";
  m.subject = "Hi";
  const MessageHeader h = packet::messageHeader(m, 1);
  EXPECT_EQ(headerField(h, hdr::to, hdr::nameLen), "A name of exactly 25 char");
  // headerField returns the whole fixed-width field, so a short subject comes back padded with
  // blanks to 25 characters.
  EXPECT_EQ(headerField(h, hdr::subject, hdr::nameLen), "Hi" + std::string(23, ' '));
  // The message sets no date, so this is the one the builder writes by default.
  EXPECT_EQ(headerField(h, hdr::date, hdr::dateLen), "01-15-95");
}

TEST(TextLines, SplitsAtE3AndKeepsPaddingOut) {
  const std::string e3(1, '\xE3');
  const std::string nul(1, '\0');
  struct Case {
    std::string name;
    std::string text;
    std::vector<std::string> lines;
  };
  // Each 0xE3 ends a line. After the last line, blanks and NULs are dropped. Empty lines between
  // two E3s are kept, and so are the leading blanks of the last line. Text that is padding only
  // gives no lines.
  const std::vector<Case> cases = {
      {"ended lines, blank padding", "one" + e3 + "two" + e3 + "    ", {"one", "two"}},
      {"empty line kept", "a" + e3 + e3 + "b" + e3, {"a", "", "b"}},
      {"last line without E3", "one" + e3 + "two  " + nul + "  ", {"one", "two"}},
      {"NUL padding", "one" + e3 + nul + nul + " " + nul, {"one"}},
      {"no E3 at all", "just text   ", {"just text"}},
      {"no E3, only padding", std::string(128, ' '), {}},
      {"empty text", "", {}},
      {"blank inside last line kept", "x" + e3 + "a b" + nul, {"x", "a b"}},
      {"leading blanks of last line kept", e3 + "  tail ", {"", "  tail"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string_view> got = textLines(c.text);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.lines) << c.name;
  }
}

TEST(ToMbfSingle, EncodesRecordNumbers) {
  struct Case {
    std::uint32_t n;
    std::array<std::uint8_t, 4> bytes;
  };
  // Each record number is paired with the exact four bytes expected, from 1 up to 2^24 - 1.
  const std::vector<Case> cases = {
      {1, {0x00, 0x00, 0x00, 0x81}},     {2, {0x00, 0x00, 0x00, 0x82}},
      {3, {0x00, 0x00, 0x40, 0x82}},     {5, {0x00, 0x00, 0x20, 0x83}},
      {300, {0x00, 0x00, 0x16, 0x89}},   {32767, {0x00, 0xFE, 0x7F, 0x8F}},
      {32768, {0x00, 0x00, 0x00, 0x90}}, {40000, {0x00, 0x40, 0x1C, 0x90}},
      {65536, {0x00, 0x00, 0x00, 0x91}}, {(1u << 24) - 1, {0xFF, 0xFF, 0x7F, 0x98}},
  };
  for (const Case& c : cases) EXPECT_EQ(toMbfSingle(c.n), c.bytes) << c.n;
}

// Every message a sequential read finds: header index, conference, text.
struct Found {
  std::uint32_t index;
  // The block count read from the header.
  int blocks;
  std::string text;
};

// Collects every message readNextMessage returns, in order. The cap of 100 ends the loop even if
// the reader never stops. The final cursor can be handed back so callers can check tooLarge.
std::vector<Found> readAll(const std::string& path, MessageCursor* cursorOut = nullptr) {
  PacketStream stream = openPacketStream(path);
  EXPECT_TRUE(stream);
  std::vector<Found> found;
  MessageCursor cursor;
  std::uint32_t index = 0;
  MessageHeader h;
  std::string text;
  while (found.size() < 100 && readNextMessage(stream, cursor, index, h, text)) {
    found.push_back({index, blockCount(h), text});
  }
  if (cursorOut) *cursorOut = cursor;
  return found;
}

packet::Message body(std::vector<std::string> lines) {
  packet::Message m;
  m.lines = std::move(lines);
  return m;
}

TEST(SequentialRead, FollowsBlockCounts) {
  TempDir dir;
  packet::Packet p;
  p.messages = {body({"first"}), body({}), body({std::string(200, 'x'), "end"})};
  packet::writeQwk(p, dir.prefix());
  const std::vector<Found> found = readAll(dir.file("MESSAGES.DAT"));
  ASSERT_EQ(found.size(), 3u);
  const std::vector<std::uint32_t> expected = packet::headerBlocks(p);
  // Headers sit at blocks 1, 3 and 4. "first" takes header 1 plus one text block, the empty
  // message only header 3, and the third message's text fills two blocks after header 4.
  EXPECT_EQ(expected, (std::vector<std::uint32_t>{1, 3, 4}));
  for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i].index, expected[i]);
  // No text follows this header, so the next one comes directly after it.
  EXPECT_EQ(found[1].blocks, 1);  // count 1: no text, the next header follows directly
  EXPECT_EQ(found[1].text, "");
  EXPECT_EQ(found[2].text.size(), 2u * blockSize);
}

TEST(SequentialRead, EndsWhereTheFileSaysSo) {
  struct Case {
    std::string name;
    std::string bytes;  // MESSAGES.DAT
    std::vector<std::uint32_t> indexes;
    std::vector<std::size_t> textSizes;
  };
  packet::Message blank = body({"never read"});
  blank.blockCountField = "      ";
  packet::Message negative = body({"text"});
  negative.blockCountField = "-3";
  packet::Message zero = body({"text"});
  zero.blockCountField = "0";
  packet::Message pastEnd = body({"short"});
  pastEnd.blockCountField = "50";
  // A first block of blanks only; message headers are looked for from block 1.
  const std::string block0(blockSize, ' ');
  const std::string one = packet::messageBytes(body({"one"}));
  // A blank, zero or negative count stops the walk at that header, which is not returned. A count
  // reaching past the end keeps the blocks that exist, and text cut short keeps its bytes. A
  // header cut short is not returned. 128 is the size of one whole text block here.
  const std::vector<Case> cases = {
      {"only block 0", block0, {}, {}},
      {"empty file", "", {}, {}},
      {"blank count ends", block0 + one + packet::messageBytes(blank) + one, {1}, {128}},
      {"zero count ends", block0 + one + packet::messageBytes(zero) + one, {1}, {128}},
      {"negative count ends", block0 + one + packet::messageBytes(negative) + one, {1}, {128}},
      {"count past the end keeps what is there", block0 + one + packet::messageBytes(pastEnd),
       {1, 3}, {128, 128}},
      {"header cut short", block0 + one + one.substr(0, 100), {1}, {128}},
      {"text cut short", block0 + one.substr(0, 128 + 50), {1}, {50}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    packet::writeFile(dir.file("MESSAGES.DAT"), c.bytes);
    MessageCursor cursor;
    const std::vector<Found> found = readAll(dir.file("MESSAGES.DAT"), &cursor);
    std::vector<std::uint32_t> indexes;
    std::vector<std::size_t> sizes;
    for (const Found& f : found) {
      indexes.push_back(f.index);
      sizes.push_back(f.text.size());
    }
    EXPECT_EQ(indexes, c.indexes) << c.name;
    EXPECT_EQ(sizes, c.textSizes) << c.name;
    // None of these endings counts as going beyond the largest index.
    EXPECT_FALSE(cursor.tooLarge) << c.name;
  }
}

TEST(ReadMessageAt, ReadsLongMessagesWhole) {
  TempDir dir;
  packet::Packet p;
  std::vector<std::string> lines(400, std::string(70, 'L'));  // about 28,400 bytes
  lines.back() = "last";
  p.messages = {body(lines), body({"after"})};
  packet::writeQwk(p, dir.prefix());
  PacketStream stream = openPacketStream(dir.file("MESSAGES.DAT"));
  MessageHeader h;
  std::string text;
  ASSERT_TRUE(readMessageAt(stream, 1, h, text));
  // The text is every block after the header, (count - 1) * blockSize bytes, padding included.
  EXPECT_EQ(text.size(), static_cast<std::size_t>(blockCount(h) - 1) * blockSize);
  EXPECT_GT(text.size(), 14000u);
  const auto got = textLines(text);
  ASSERT_EQ(got.size(), 400u);
  EXPECT_EQ(got.back(), "last");
  // The message after it is found where the count says.
  ASSERT_TRUE(readMessageAt(stream, packet::headerBlocks(p)[1], h, text));
  EXPECT_EQ(textLines(text).at(0), "after");
  // A block index past the end of the file gives false.
  EXPECT_FALSE(readMessageAt(stream, 1000, h, text));
}

TEST(SequentialRead, StopsWithAnErrorBeyondTheLargestIndex) {
  // A sparse file with messages at the last index an NDX record can point at and after it.
  TempDir dir;
  const std::string path = dir.file("MESSAGES.DAT");
  packet::writeFile(path, std::string(blockSize, ' '));
  const std::string one = packet::messageBytes(body({}));
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  // Each header is an empty message, whose count of 1 puts the next header in the very next block.
  for (std::uint32_t index : {maxBlockIndex, maxBlockIndex + 1}) {
    ASSERT_EQ(::pwrite(fd, one.data(), one.size(), static_cast<off_t>(index) * blockSize),
              static_cast<ssize_t>(one.size()));
  }
  ::close(fd);
  PacketStream stream = openPacketStream(path);
  MessageCursor cursor;
  // The walk starts directly at maxBlockIndex instead of at block 1.
  cursor.next = maxBlockIndex;
  std::uint32_t index = 0;
  MessageHeader h;
  std::string text;
  ASSERT_TRUE(readNextMessage(stream, cursor, index, h, text));
  EXPECT_EQ(index, maxBlockIndex);
  // The header at maxBlockIndex + 1 is refused: the call returns false and sets tooLarge.
  EXPECT_FALSE(readNextMessage(stream, cursor, index, h, text));
  EXPECT_TRUE(cursor.tooLarge);
}

TEST(WriteHeaderAt, ChangesOnlyThatBlock) {
  TempDir dir;
  packet::Packet p;
  packet::Message full = body({"text"});
  full.subject = "A subject of 25 chars !!!";
  p.messages = {body({"x"}), full};
  packet::writeRep(p, dir.prefix());
  const std::string path = dir.file("TESTBBS.MSG");
  const std::string before = packet::readFile(path);
  PacketStream stream = openPacketStream(path);
  MessageHeader h;
  std::string text;
  ASSERT_TRUE(readMessageAt(stream, 3, h, text));
  // Changes one byte, the active flag, of the header at block 3.
  h[hdr::active] = replyKilled;
  ASSERT_TRUE(writeHeaderAt(stream, 3, h));
  // The stream reads on after a write without a seek of its own.
  ASSERT_TRUE(readMessageAt(stream, 1, h, text));
  EXPECT_EQ(textLines(text).at(0), "x");
  // Replaces the stream with an empty one, so the open file is dropped before its bytes are read
  // back.
  stream = PacketStream{};
  std::string expected = before;
  // The file may differ from its first form only in block 3's active byte.
  expected[3 * blockSize + hdr::active] = static_cast<char>(replyKilled);
  EXPECT_EQ(packet::readFile(path), expected);
}

TEST(OpenPacketStream, MissingFileGivesAnEmptyStream) {
  TempDir dir;
  PacketStream stream = openPacketStream(dir.file("MESSAGES.DAT"));
  // A missing file yields a stream that tests false, and every read and write on it returns false.
  EXPECT_FALSE(stream);
  MessageHeader h;
  std::string text;
  EXPECT_FALSE(readMessageAt(stream, 1, h, text));
  EXPECT_FALSE(writeHeaderAt(stream, 1, h));
}

}  // namespace
