// The engine's entry point on whole message files: damaged and cut files end the read
// safely, the mapped file and the read window find the same, a sink that wants no more
// ends the scan, and a file cut short while it is read ends it with FileCut.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine_tester.h"
#include "support/packet_builder.h"
#include "support/temp_dir.h"

using namespace paksift::engine;
using namespace paksift::qwk;

namespace {

using packet::messageFrom;

Query fromQuery(std::string who) { return queryOf({std::move(who), "", FieldFrom}); }

TEST(ScanMessageFile, DamagedFilesEndTheReadSafely) {
  struct Case {
    const char* name;
    std::string countField;  // block count of the second message
    std::size_t cutBytes;    // bytes cut off the end of the file
    std::vector<int> found;  // messages (by position) that match
  };
  const Case cases[] = {
      {"negative count: searched, then the end", "    -3", 0, {0, 1}},
      {"count past the file end", "   900", 0, {0, 1}},
      {"text cut short", "", 100, {0, 1, 2}},
      {"header cut short", "", 512 - 100, {0, 1}},
      {"blank count ends the read", "      ", 0, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    packet::Packet p;
    p.messages = {messageFrom("SMITH"), messageFrom("SMITH", {"a", "b"}),
                  messageFrom("SMITH", std::vector<std::string>(5, std::string(60, 'q')))};
    if (!c.countField.empty()) p.messages[1].blockCountField = c.countField;
    std::string bytes = packet::messagesDat(p);
    bytes.resize(bytes.size() - c.cutBytes);
    packet::writeFile(dir.file("MESSAGES.DAT"), bytes);
    const std::vector<std::uint32_t> headers = packet::headerBlocks(p);
    std::vector<std::uint32_t> expected;
    for (int i : c.found) expected.push_back(headers[static_cast<std::size_t>(i)]);
    const Found found = scanEveryWay(dir.file("MESSAGES.DAT"), fromQuery("smith"));
    EXPECT_EQ(found.end, ScanEnd::FileEnd);
    EXPECT_EQ(found.blocks, expected);
  }
}

// The mapped file and the read window hand the scan the same bytes: a packet of several
// megabytes (past the steps in which the mapped file's pages are prepared and let go),
// and a file cut in the middle of its last text, at a length no vector width divides,
// with the pattern in its very last bytes.
TEST(ScanMessageFile, MappedAndWindowedReadsFindTheSame) {
  TempDir dir;
  const packet::RandomResult written = packet::writeKilroyPacket(dir.prefix(), 9, 9000, 2);
  ASSERT_GT(written.bytes, 12u << 20);
  const std::string packetPath = dir.file("MESSAGES.DAT");

  packet::Packet p;
  p.messages = {messageFrom("SMITH", std::vector<std::string>(3, std::string(70, 'w'))),
                messageFrom("JONES", {std::string(100, 'v') + "the end"})};
  std::string cut = packet::messagesDat(p);
  cut.resize(cut.size() - 128 + 107);  // "the end" fills the last of 107 bytes left
  ASSERT_EQ(cut.substr(cut.size() - 7), "the end");
  ASSERT_NE(cut.size() % 32, 0u);
  packet::writeFile(dir.file("CUT.DAT"), cut);
  const std::uint32_t lastHeader = packet::headerBlocks(p)[1];

  struct Case { const char* name; std::string path; std::string word; int field; std::size_t found; };
  const Case cases[] = {
      {"needle in the body", packetPath, "kilroy", FieldMessageBody, written.needleMessages},
      {"needle anywhere", packetPath, "KILROY", FieldEntireMessage, written.needleMessages},
      {"end of a cut file", dir.file("CUT.DAT"), "the end", FieldMessageBody, 1},
      {"end of a cut file, whole message", dir.file("CUT.DAT"), "he end", FieldEntireMessage, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Found found = scanEveryWay(c.path, queryOf({c.word, "", c.field}));
    EXPECT_EQ(found.end, ScanEnd::FileEnd);
    EXPECT_EQ(found.blocks.size(), c.found);
    if (c.path != packetPath) {
      EXPECT_EQ(found.blocks, std::vector<std::uint32_t>{lastHeader});
    }
  }
}

// A sink that takes no more ends the scan there, every way; a file that cannot be opened
// is Unreadable.
TEST(ScanMessageFile, EndsWhereTheSinkIsFullOrTheFileIsMissing) {
  TempDir dir;
  packet::Packet p;
  p.messages = {messageFrom("SMITH"), messageFrom("JONES"), messageFrom("SMITH"), messageFrom("SMITH")};
  packet::writeQwk(p, dir.prefix());
  const std::vector<std::uint32_t> headers = packet::headerBlocks(p);
  const Found found = scanEveryWay(dir.file("MESSAGES.DAT"), fromQuery("smith"), {}, 2);
  EXPECT_EQ(found.end, ScanEnd::CapacityReached);
  EXPECT_EQ(found.blocks, (std::vector<std::uint32_t>{headers[0], headers[2]}));
  EXPECT_EQ(found.lastIndex, headers[2]);
  EXPECT_EQ(scanEveryWay(dir.file("NONE.DAT"), fromQuery("smith")).end, ScanEnd::Unreadable);
}

// A mapped file that another program cuts short while it is read ends the scan with
// FileCut, on one thread and on two.
TEST(ScanMessageFile, AFileCutShortWhileReadEndsWithFileCut) {
  TempDir dir;
  const packet::RandomResult written = packet::writeKilroyPacket(dir.prefix(), 5, 3000, 5);
  ASSERT_GT(written.bytes, 2u << 20);
  const std::string path = dir.file("MESSAGES.DAT");
  const std::string bytes = packet::readFile(path);
  const Matcher matcher(queryOf({"kilroy", "", FieldEntireMessage}));
  for (bool oneThread : {true, false}) {
    SCOPED_TRACE(oneThread ? "one thread" : "two threads");
    packet::writeFile(path, bytes);
    ScanOptions options;
    options.oneThread = oneThread;
    options.read.afterMapping = [&](const std::string& mapped) {
      ASSERT_EQ(truncate(mapped.c_str(), static_cast<off_t>(written.bytes / 3)), 0);
    };
    class TakesAll : public MatchSink {
     public:
      bool matched(std::uint32_t, const MessageHeader&) override { return true; }
    } sink;
    EXPECT_EQ(scanMessageFile(path, matcher, sink, options).end, ScanEnd::FileCut);
  }
}

}  // namespace
