// The packet builder that every other test relies on.
#include "support/packet_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paksift/qwk/packet_files.h"
#include "support/temp_dir.h"

using namespace paksift::qwk;

namespace {

TEST(PacketBuilder, HeaderLayout) {
  packet::Message m;
  m.to = "To Someone";
  m.from = "From Someone";
  m.subject = "A subject longer than twenty-five";
  m.number = 42;
  m.reference = 7;
  m.conference = 300;
  m.lines = {"hello"};
  struct Case {
    bool right;
    std::string number, reference, blocks;
  };
  for (const Case& c : {Case{false, "42     ", "7       ", "2     "}, Case{true, "     42", "       7", "     2"}}) {
    m.rightJustify = c.right;
    const std::string bytes = packet::messageBytes(m);
    ASSERT_EQ(bytes.size(), 2u * blockSize);
    EXPECT_EQ(bytes.substr(1, 7), c.number);
    EXPECT_EQ(bytes.substr(8, 13), "01-15-9512:34");
    EXPECT_EQ(bytes.substr(21, 25), "To Someone               ");
    EXPECT_EQ(bytes.substr(71, 25), "A subject longer than twe");
    EXPECT_EQ(bytes.substr(108, 8), c.reference);
    EXPECT_EQ(bytes.substr(116, 6), c.blocks);
    EXPECT_EQ(bytes.substr(122, 3), std::string("\xE1\x2C\x01", 3));
    EXPECT_EQ(bytes.substr(128, 7), "hello\xE3 ");
  }
  m.lastLineEnd = false;
  m.active = false;
  const std::string bytes = packet::messageBytes(m);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[122]), replyKilled);
  EXPECT_EQ(bytes.substr(128), "hello" + std::string(123, ' '));
}

TEST(PacketBuilder, ZipRoundTrip) {
  TempDir source, target, out;
  packet::Packet p;
  p.messages = {packet::Message{}};
  packet::writeQwk(p, source.prefix());
  packet::zipDirectory(source.path, out.file("TEST.QWK"));
  EXPECT_EQ(packet::readFile(out.file("TEST.QWK")).substr(0, 2), "PK");
  EXPECT_EQ(packet::unzipTo(out.file("TEST.QWK"), target.prefix()),
            (std::vector<std::string>{"CONTROL.DAT", "MESSAGES.DAT"}));
  EXPECT_EQ(packet::readFile(target.file("MESSAGES.DAT")), packet::messagesDat(p));
  EXPECT_EQ(packet::readFile(target.file("CONTROL.DAT")), packet::controlDat(p));
}

TEST(PacketBuilder, RandomPacketsAreReproducibleAndReadable) {
  TempDir a, b;
  packet::RandomOptions options;
  options.seed = 99;
  options.messages = 300;
  options.needle = "QQNEEDLEQQ";
  options.needlePercent = 10;
  const packet::RandomResult ra = packet::writeRandomPacket(a.prefix(), options);
  const packet::RandomResult rb = packet::writeRandomPacket(b.prefix(), options);
  const std::string bytes = packet::readFile(a.file("MESSAGES.DAT"));
  EXPECT_EQ(bytes, packet::readFile(b.file("MESSAGES.DAT")));
  EXPECT_EQ(ra.bytes, bytes.size());
  EXPECT_EQ(rb.needleMessages, ra.needleMessages);
  EXPECT_GT(ra.needleMessages, 10u);
  EXPECT_LT(ra.needleMessages, 60u);

  PacketStream stream = openPacketStream(a.file("MESSAGES.DAT"));
  MessageCursor cursor;
  std::uint32_t index = 0;
  MessageHeader h;
  std::string text;
  std::size_t messages = 0, withNeedle = 0;
  while (readNextMessage(stream, cursor, index, h, text)) {
    ++messages;
    EXPECT_LT(conferenceNumber(h), options.conferences);
    if (text.find(options.needle) != std::string::npos) ++withNeedle;
  }
  EXPECT_EQ(messages, options.messages);
  EXPECT_EQ(withNeedle, ra.needleMessages);
  EXPECT_EQ(std::uint64_t{cursor.next} * blockSize, ra.bytes);
}

}  // namespace
