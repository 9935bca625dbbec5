#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "paksift/search/nitwit_filter.h"
#include "paksift/search/scan.h"
#include "search_fixture.h"
#include "support/packet_builder.h"
#include "support/temp_dir.h"

using namespace common;
using namespace paksift::qwk;
using namespace paksift::search;
using namespace paksift::state;

namespace {

const std::string notice = "This message has been filtered by Paksift!\xE3";
const std::string nitwit = "<A Nitwit!>              ";

struct Filter : SearchTest {
  TempDir dir;
  void SetUp() override {
    SearchTest::SetUp();
    batchMode = 1;
    bypassUnpack = 1;
    workDirPrefix = dir.prefix();
    inputPacket = "MESSAGES.DAT";
    searchSettings.searchString1 = "nitwit jones";
    searchSettings.searchField1 = FieldFrom;
    searchSettings.filterMode = 1;
  }
  std::string scan() {
    testing::internal::CaptureStdout();
    scanPacket();
    return testing::internal::GetCapturedStdout();
  }
};

packet::Message by(std::string from, std::vector<std::string> lines) {
  packet::Message m;
  m.from = std::move(from);
  m.lines = std::move(lines);
  return m;
}

// The expected bytes of a filtered message: From replaced, text blanked but for the
// line ends, the notice over the start (cut to the text's length).
std::string filtered(const packet::Message& m) {
  std::string bytes = packet::messageBytes(m);
  bytes.replace(46, 25, nitwit);
  for (std::size_t i = 128; i < bytes.size(); ++i)
    if (bytes[i] != '\xE3') bytes[i] = ' ';
  std::size_t n = std::min(bytes.size() - 128, notice.size());
  bytes.replace(128, n, notice.substr(0, n));
  return bytes;
}

TEST_F(Filter, RewritesMatchingMessagesInPlace) {
  packet::Message shortLine = by("Nitwit Jones", {"hi"});
  packet::Message manyLines = by("Nitwit Jones", {"a", "bb", "ccc", std::string(60, 'x'), "last"});
  packet::Message noText = by("Nitwit Jones", {});
  packet::Message bit13 = by("Nitwit Jones", {"conference bytes stay"});
  bit13.conferenceBytes = {{5, 0x20}};
  packet::Message other = by("Good Guy", {"keep me"});
  packet::Packet p;
  p.messages = {shortLine, other, manyLines, noText, bit13};
  packet::writeQwk(p, dir.prefix());
  const std::string before = packet::readFile(dir.file("MESSAGES.DAT"));

  EXPECT_EQ(scan(), "\t\tScanning...\n\t\tFiltering...\n\t\tMessage: Messages Filtered.\n");
  EXPECT_EQ(packetChanged, 1);
  std::string expected = before.substr(0, 128);
  for (const packet::Message& m : p.messages)
    expected += m.from == "Good Guy" ? packet::messageBytes(m) : filtered(m);
  EXPECT_EQ(packet::readFile(dir.file("MESSAGES.DAT")), expected);
  // The notice line, then the blank lines the message had after byte 42.
  std::string text = expected.substr(packet::headerBlocks(p)[2] * 128 + 128, 128);
  EXPECT_EQ(text.substr(0, 43), notice);
  EXPECT_EQ(std::count(text.begin() + 43, text.end(), '\xE3'), 2);

  // A second scan no longer finds them.
  packetChanged = 0;
  EXPECT_EQ(scan(), "\t\tScanning...\n\t\tNastygram: No matches found!!\n");
  EXPECT_EQ(packetChanged, 0);
}

// A message whose block count runs past the end of the file (cut short, or a damaged
// count) is left as it is: the blocks the count claims may be other messages.
TEST_F(Filter, AMessageRunningPastTheEndOfTheFileIsLeftAsItIs) {
  struct Case {
    const char* name;
    std::size_t textBytes;           // the file cut after this much of the text; 0: whole
    std::optional<std::string> count;  // a damaged block count field
  };
  const Case cases[] = {{"cut to 10 bytes", 10, {}},
                        {"cut to 42 bytes", 42, {}},
                        {"cut inside the second block", 200, {}},
                        {"block count 999999", 0, "999999"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    packet::Message damaged = by("Nitwit Jones", {std::string(100, 'a'), std::string(100, 'b')});
    damaged.blockCountField = c.count;
    packet::Packet p;
    p.messages = {damaged};
    if (c.count)
      for (int i = 0; i < 11; ++i) p.messages.push_back(by("Innocent " + std::to_string(i), {"keep me"}));
    std::string bytes = packet::messagesDat(p);
    if (c.textBytes != 0) bytes.resize(256 + c.textBytes);
    packet::writeFile(dir.file("MESSAGES.DAT"), bytes);
    scan();
    EXPECT_EQ(packet::readFile(dir.file("MESSAGES.DAT")), bytes);
  }
}

TEST_F(Filter, WriteFailureIsReported) {
  packet::Packet p;
  p.messages = {by("Nitwit Jones", {"x"})};
  packet::writeQwk(p, dir.prefix());
  PacketStream readOnly;
  readOnly.file = std::fopen(dir.file("MESSAGES.DAT").c_str(), "rb");
  ASSERT_NE(readOnly.file, nullptr);
  MatchList list;
  list.blocks = {1};
  testing::internal::CaptureStdout();
  EXPECT_EQ(filterMatches(list, readOnly), OutputOutcome::Failed);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\t\tFiltering...\n\t\tNastygram: Error writing MESSAGES.DAT!\n");
  EXPECT_EQ(packet::readFile(dir.file("MESSAGES.DAT")), packet::messagesDat(p));
}

}  // namespace
