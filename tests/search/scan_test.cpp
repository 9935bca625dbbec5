#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/keys.h"
#include "kit/terminal.h"
#include "kit/video.h"
#include "kit/window.h"
#include "paksift/search/message_file_reader.h"
#include "paksift/search/scan.h"
#include "search_fixture.h"
#include "support/packet_builder.h"
#include "support/temp_dir.h"

namespace {

packet::Message from(std::string sender, std::vector<std::string> lines = {"hello"}) {
  packet::Message m;
  m.from = std::move(sender);
  m.lines = std::move(lines);
  return m;
}

// A batch scan of the packet in a directory (bypassed unpacking); returns the transcript.
std::string batchScan(const std::string& dirPrefix) {
  batchMode = 1;
  bypassUnpack = 1;
  workDirPrefix = dirPrefix;
  inputPacket = "MESSAGES.DAT";
  testing::internal::CaptureStdout();
  scanPacket();
  return testing::internal::GetCapturedStdout();
}
std::string batchScan(const TempDir& dir) { return batchScan(dir.prefix()); }

void searchFrom(std::string_view who) {
  searchSettings.searchString1 = std::string(who);
  searchSettings.searchField1 = FieldFrom;
}

using Scan = SearchTest;

TEST_F(Scan, TranscriptsOfTheScan) {
  struct Case {
    const char* name;
    std::vector<packet::Message> messages;
    std::string search;
    int outputMethod;
    std::string transcript;
  };
  packet::Message zeroFirst = from("SMITH");
  zeroFirst.blockCountField = "     0";
  const Case cases[] = {
      {"screen set scans only", {from("SMITH"), from("JONES")}, "smith", OutputScreen, "\t\tScanning...\n"},
      {"no match", {from("SMITH")}, "jones", OutputScreen,
       "\t\tScanning...\n\t\tNastygram: No matches found!!\n"},
      {"first block count 0", {zeroFirst, from("SMITH")}, "smith", OutputScreen,
       "\t\tScanning...\n\t\tNastygram: No matches found!!\n"},
      {"only block 0", {}, "smith", OutputScreen, "\t\tScanning...\n\t\tNastygram: No matches found!!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    packet::Packet p;
    p.messages = c.messages;
    packet::writeQwk(p, dir.prefix());
    resetSearchSettings();
    searchFrom(c.search);
    searchSettings.outputMethod = static_cast<std::int16_t>(c.outputMethod);
    EXPECT_EQ(batchScan(dir), c.transcript);
  }
}

TEST_F(Scan, RefusesWithoutPacketStringOrFile) {
  TempDir dir;
  searchFrom("x");
  EXPECT_EQ(batchScan(dir), "\t\tScanning...\n\t\tNastygram: Couldn't Find MESSAGES.DAT File!\n");
  searchSettings.searchString1.clear();
  EXPECT_EQ(batchScan(dir), "\t\tNastygram: You must define a search string!\n");
  searchFrom("x");
  batchMode = 1;
  inputPacket.clear();
  testing::internal::CaptureStdout();
  scanPacket();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\t\tNastygram: You must define an input packet!\n");
  searchSettings.packetKind = PacketRep;
  conferenceTable.packetId = "TESTBBS";
  EXPECT_EQ(batchScan(dir), "\t\tScanning...\n\t\tNastygram: No Replies Found in this QWK packet!\n");
}

TEST_F(Scan, CollectsHeaderIndexesAndDisplayLines) {
  TempDir dir;
  packet::Packet p;
  packet::Message longOne = from("SMITH", std::vector<std::string>(300, std::string(70, 'w')));
  longOne.lines.push_back("needle at the end");
  p.messages = {from("SMITH"), from("JONES"), longOne, from("Smith junior")};
  packet::writeQwk(p, dir.prefix());
  const std::vector<std::uint32_t> headers = packet::headerBlocks(p);
  ASSERT_GT(headers[3] - headers[2], 109u);  // longer than the old 14000-byte buffer

  searchFrom("smith");
  MatchList list;
  EXPECT_EQ(collectMatches(dir.file("MESSAGES.DAT"), list, true), ScanEnd::FileEnd);
  EXPECT_EQ(list.blocks, (std::vector<std::uint32_t>{headers[0], headers[2], headers[3]}));
  ASSERT_EQ(list.lines.size(), 3u);
  MessageHeader h = packet::messageHeader(p.messages[3], 2);
  std::string expected = "\xFB ";
  expected.append(reinterpret_cast<const char*>(h.data()) + 21, 73);
  EXPECT_EQ(std::string(list.lines[2].data()), expected);

  // The end of the long text is searched too.
  resetMatchEngine();
  searchSettings.searchString1 = "NEEDLE AT";
  searchSettings.searchField1 = FieldMessageBody;
  MatchList body;
  collectMatches(dir.file("MESSAGES.DAT"), body, false);
  EXPECT_EQ(body.blocks, (std::vector<std::uint32_t>{headers[2]}));
  EXPECT_TRUE(body.lines.empty());
}

TEST_F(Scan, DamagedFilesEndTheReadSafely) {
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
    p.messages = {from("SMITH"), from("SMITH", {"a", "b"}), from("SMITH", std::vector<std::string>(5, std::string(60, 'q')))};
    if (!c.countField.empty()) p.messages[1].blockCountField = c.countField;
    std::string bytes = packet::messagesDat(p);
    bytes.resize(bytes.size() - c.cutBytes);
    packet::writeFile(dir.file("MESSAGES.DAT"), bytes);
    const std::vector<std::uint32_t> headers = packet::headerBlocks(p);
    std::vector<std::uint32_t> expected;
    for (int i : c.found) expected.push_back(headers[static_cast<std::size_t>(i)]);
    resetMatchEngine();
    searchFrom("smith");
    MatchList list;
    EXPECT_EQ(collectMatches(dir.file("MESSAGES.DAT"), list, true), ScanEnd::FileEnd);
    EXPECT_EQ(list.blocks, expected);
  }
}

TEST_F(Scan, CapacityRule) {
  struct Case { std::uint64_t freeBytes; std::optional<std::uint32_t> capacity; };
  const Case cases[] = {
      {0, std::nullopt}, {20079, std::nullopt}, {20080, 1u}, {20000 + 80 * 7 + 79, 7u},
      {20000 + 80 * 2000, 2000u}, {1ull << 40, 2000u},
  };
  for (const Case& c : cases) EXPECT_EQ(matchCapacityFor(c.freeBytes), c.capacity) << c.freeBytes;
}

TEST_F(Scan, MemoryFullStopsAtCapacityButNotInFilterMode) {
  TempDir dir;
  packet::Packet p;
  p.messages = {from("SMITH"), from("SMITH"), from("SMITH"), from("JONES")};
  packet::writeQwk(p, dir.prefix());
  searchFrom("smith");
  struct Case { std::uint32_t capacity; std::string transcript; };
  const Case cases[] = {
      {2, "\t\tScanning...\n\t\tNastygram: Memory full, scan aborted: 2 Matches Found\n"},
      {3, "\t\tScanning...\n\t\tNastygram: Memory full, scan aborted: 3 Matches Found\n"},
      {4, "\t\tScanning...\n"},
  };
  for (const Case& c : cases) {
    freeMemoryOverride = 20000 + 80ull * c.capacity;
    EXPECT_EQ(batchScan(dir), c.transcript) << c.capacity;
  }
  // The matches found before the stop go to the output.
  freeMemoryOverride = 20000 + 80ull * 2;
  searchSettings.outputMethod = OutputAsciiNew;
  searchSettings.outputFile = dir.file("out.txt");
  EXPECT_EQ(batchScan(dir),
            "\t\tScanning...\n\t\tNastygram: Memory full, scan aborted: 2 Matches Found\n"
            "\t\tSaving...\n\t\tMessage: Marked messages saved.\n");
  std::string out = packet::readFile(dir.file("out.txt"));
  EXPECT_EQ(std::count(out.begin(), out.end(), '<'), 2);
  // Filter mode has no limit.
  searchSettings.filterMode = 1;
  EXPECT_EQ(batchScan(dir), "\t\tScanning...\n\t\tFiltering...\n\t\tMessage: Messages Filtered.\n");
}

// Too little memory for the match list: the scan reports it and asks the run to end with
// status 9 instead of ending the process, so that the shutdown still runs.
TEST_F(Scan, TooLittleMemoryAsksTheRunToEnd) {
  TempDir dir;
  packet::Packet p;
  p.messages = {from("SMITH")};
  packet::writeQwk(p, dir.prefix());
  searchFrom("smith");
  freeMemoryOverride = 20079;
  EXPECT_EQ(batchScan(dir), "\t\tScanning...\n\t\tNastygram: Memory allocation error!\n");
  EXPECT_EQ(earlyExitStatus, 9);

  // On screen: the message over the status window, then no window is left open.
  earlyExitStatus = 0;
  batchMode = 0;
  kit::ScriptedTerminal terminal{25};
  kit::videoInit(terminal);
  std::string behindMessage;
  kit::setHotKey(kit::keys::F1, [&] { behindMessage = kit::rowText(15); });
  terminal.pushKeys({kit::keys::F1, kit::keys::Enter});
  scanPacket();
  EXPECT_NE(behindMessage.find("Scanning..."), std::string::npos);
  EXPECT_EQ(kit::windowCount(), 0);
  EXPECT_EQ(terminal.pending(), 0u);
  EXPECT_EQ(earlyExitStatus, 9);
  kit::videoShutdown();
}

TEST_F(Scan, ReplyFileFoundByPacketId) {
  TempDir dir;
  packet::Packet p;
  p.packetId = "MYBBS";
  p.messages = {from("SMITH"), from("JONES")};
  packet::writeRep(p, dir.prefix());
  searchSettings.packetKind = PacketRep;
  conferenceTable.packetId = "MYBBS";
  searchFrom("jones");
  searchSettings.filterMode = 1;
  EXPECT_EQ(batchScan(dir), "\t\tScanning...\n\t\tFiltering...\n\t\tMessage: Messages Filtered.\n");
  EXPECT_EQ(packetChanged, 1);
  std::string bytes = packet::readFile(dir.file("MYBBS.MSG"));
  const std::uint32_t second = packet::headerBlocks(p)[1];
  EXPECT_EQ(bytes.substr(second * 128 + 46, 25), "<A Nitwit!>              ");
}

TEST_F(Scan, AReplyIdFromThePacketNeverLeavesThePacketDirectory) {
  TempDir outside;
  std::string packetDir = outside.subdir("packet");
  packet::Packet p;
  p.packetId = "EVIL";
  p.messages = {from("SMITH")};
  packet::writeRep(p, outside.prefix());  // outside/EVIL.MSG, next to the packet directory
  const std::string before = packet::readFile(outside.file("EVIL.MSG"));
  searchSettings.packetKind = PacketRep;
  searchFrom("smith");
  searchSettings.filterMode = 1;
  for (const char* id : {"../EVIL", "..", "a/../../EVIL"}) {
    conferenceTable.packetId = id;
    EXPECT_EQ(batchScan(packetDir), "\t\tScanning...\n\t\tNastygram: No Replies Found in this QWK packet!\n")
        << id;
  }
  EXPECT_EQ(packet::readFile(outside.file("EVIL.MSG")), before);
}

TEST_F(Scan, TooLargePacketStopsWithMessage) {
  // A sparse file whose message headers run past the highest block an index can hold.
  TempDir dir;
  const std::string path = dir.file("MESSAGES.DAT");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  packet::Message m = from("SMITH", {});
  m.blockCountField = "999999";
  MessageHeader h = packet::messageHeader(m, 1);
  std::uint64_t index = 1;
  int headersBeyond = 0;
  while (headersBeyond < 1) {
    ASSERT_EQ(fseeko(f, static_cast<off_t>(index * 128), SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(h.data(), 1, 128, f), 128u);
    if (index > maxBlockIndex) ++headersBeyond;
    index += 999999;
  }
  ASSERT_EQ(fseeko(f, static_cast<off_t>(index * 128 - 1), SEEK_SET), 0);
  std::fputc(' ', f);
  std::fclose(f);
  searchFrom("nobody");
  const std::uint32_t stopIndex = static_cast<std::uint32_t>(index - 999999);
  EXPECT_EQ(batchScan(dir), "\t\tScanning...\n\t\tNastygram: Packet too large, scan stopped at block " +
                                std::to_string(stopIndex) + "!\n\t\tNastygram: No matches found!!\n");
}

// A random packet in the directory with "Kilroy" in the given share of its messages.
packet::RandomResult writeKilroyPacket(const TempDir& dir, std::uint64_t seed, std::size_t messages, int percent) {
  packet::RandomOptions options;
  options.seed = seed;
  options.messages = messages;
  options.needle = "Kilroy";
  options.needlePercent = percent;
  return packet::writeRandomPacket(dir.prefix(), options);
}

// The mapped file and the read window hand the scan the same bytes: a packet of several
// megabytes (past the steps in which the mapped file's pages are prepared and let go),
// and a file cut in the middle of its last text, at a length no vector width divides,
// with the pattern in its very last bytes.
TEST_F(Scan, MappedAndWindowedReadsFindTheSame) {
  TempDir dir;
  const packet::RandomResult written = writeKilroyPacket(dir, 9, 9000, 2);
  ASSERT_GT(written.bytes, 12u << 20);
  const std::string packetPath = dir.file("MESSAGES.DAT");

  packet::Packet p;
  p.messages = {from("SMITH", std::vector<std::string>(3, std::string(70, 'w'))),
                from("JONES", {std::string(100, 'v') + "the end"})};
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
    std::vector<std::uint32_t> results[2];
    for (bool window : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (window ? ", read window" : ", mapped"));
      MessageFileReader::preferWindow(window);
      resetMatchEngine();
      searchSettings.searchString1 = c.word;
      searchSettings.searchField1 = static_cast<std::int16_t>(c.field);
      MatchList list;
      EXPECT_EQ(collectMatches(c.path, list, false), ScanEnd::FileEnd);
      EXPECT_EQ(list.blocks.size(), c.found);
      results[window] = list.blocks;
    }
    MessageFileReader::preferWindow(false);
    EXPECT_EQ(results[0], results[1]) << c.name;
    if (c.path != packetPath) {
      EXPECT_EQ(results[0], std::vector<std::uint32_t>{lastHeader}) << c.name;
    }
  }
}

// A message file cut short by another program while it is scanned ends the scan with a
// notice, and nothing found in it is shown or written.
TEST_F(Scan, AFileCutShortWhileScannedEndsTheScanWithANotice) {
  TempDir dir;
  const packet::RandomResult written = writeKilroyPacket(dir, 5, 3000, 5);
  ASSERT_GT(written.bytes, 2u << 20);
  const std::string path = dir.file("MESSAGES.DAT");
  MessageFileReader::afterMapping([&](const std::string& mapped) {
    if (mapped == path) {
      ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(written.bytes / 3)), 0);
    }
  });
  searchSettings.searchString1 = "kilroy";
  searchSettings.outputMethod = OutputAsciiNew;
  searchSettings.outputFile = dir.file("OUT.TXT");
  EXPECT_EQ(batchScan(dir), "\t\tScanning...\n\t\tNastygram: The message file was cut short while it was scanned!\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.TXT")));
  MessageFileReader::afterMapping(nullptr);
}

}  // namespace
