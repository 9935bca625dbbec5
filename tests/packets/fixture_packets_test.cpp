// Packets written by current BBS software: right-justified numbers, last lines without
// 0xE3, and a reply block 0 that is not the board id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/packet_builder.h"
#include "paksift/state/program_state.h"
#include "paksift/packets/conference_table.h"
#include "paksift/packets/new_conference.h"
#include "paksift/qwk/packet_files.h"
#include "paksift/state/search_settings.h"
#include "platform/files.h"
#include "support/temp_dir.h"

using namespace common;
using namespace paksift::packets;
using namespace paksift::qwk;
using namespace paksift::state;

namespace {

// String-literal concatenation with the build's fixtures directory; the trailing slash lets a
// packet file name be appended directly.
const std::string fixtures = PAKSIFT_FIXTURES_DIR "/vision3-bbs/";

// One message as readMessages sees it; the defaulted == lets a whole list be compared against the
// expected one in a single check.
struct Seen {
  std::uint32_t index;
  std::string number, date, time, to, from, subject, reference;
  int conference;
  std::uint8_t active;
  std::vector<std::string> lines;
  bool operator==(const Seen&) const = default;
};

// Strips spaces at both ends only, and an empty or all-space view gives "". Example: "  4 " has
// first = 2 and last = 2, so the length is 2 - 2 + 1 = 1 and the result is "4".
std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// Walks the packet message by message: readNextMessage advances cursor and fills index, header and
// text until it returns false. number, to, from and reference are trimmed; date, time and subject
// are kept as stored, so a short subject keeps its padding.
std::vector<Seen> readMessages(const std::string& path) {
  PacketStream stream = openPacketStream(path);
  EXPECT_TRUE(stream) << path;
  std::vector<Seen> seen;
  MessageCursor cursor;
  std::uint32_t index = 0;
  MessageHeader h;
  std::string text;
  while (readNextMessage(stream, cursor, index, h, text)) {
    const auto lines = textLines(text);
    seen.push_back({index, trimmed(headerField(h, hdr::number, hdr::numberLen)),
                    std::string(headerField(h, hdr::date, hdr::dateLen)),
                    std::string(headerField(h, hdr::time, hdr::timeLen)),
                    trimmed(headerField(h, hdr::to, hdr::nameLen)),
                    trimmed(headerField(h, hdr::from, hdr::nameLen)),
                    std::string(headerField(h, hdr::subject, hdr::nameLen)),
                    trimmed(headerField(h, hdr::reference, hdr::referenceLen)), conferenceNumber(h),
                    h[hdr::active], std::vector<std::string>(lines.begin(), lines.end())});
  }
  return seen;
}

// Matches an untrimmed subject: shorter text is padded with spaces to 25 characters, longer text
// is cut to 25.
std::string pad25(std::string s) {
  s.resize(25, ' ');
  return s;
}

// The NDX records the board wrote for its own messages, as this program writes them.
std::string ndxFor(const std::vector<Seen>& messages) {
  std::string out;
  for (const Seen& m : messages) {
    // Each record is five bytes: toMbfSingle of the message index plus one, then the low byte of
    // the conference number. A message at index 1 in conference 1 gives the four bytes of
    // toMbfSingle(2) and then the byte 1.
    for (std::uint8_t b : toMbfSingle(m.index + 1)) out.push_back(static_cast<char>(b));
    out.push_back(static_cast<char>(m.conference & 0xFF));
  }
  return out;
}

class FixturePackets : public testing::Test {
 protected:
  TempDir dir;
  void SetUp() override {
    resetProgramState();
    resetSearchSettings();
    resetConferenceTable();
    batchMode = 1;
  }
  void TearDown() override { resetProgramState(); }
  // Unzips the fixture into this test's directory and loads its conferences; a load that raised
  // any pop-up fails the test.
  void unpackAndLoad(const std::string& packetFile) {
    packet::unzipTo(fixtures + packetFile, dir.prefix());
    testing::internal::CaptureStdout();
    loadConferences(dir.prefix());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
};

TEST_F(FixturePackets, Vision3Qwk) {
  unpackAndLoad("VISION3.QWK");
  EXPECT_EQ(conferenceTable.boardName, "ViSiON/3 BBS");
  EXPECT_EQ(conferenceTable.packetId, "VISION3");
  EXPECT_EQ(conferenceNames(), (std::vector<std::string>{"Email", "General"}));
  const std::vector<Seen> messages = readMessages(dir.file("MESSAGES.DAT"));
  const std::vector<Seen> expected = {
      {1, "1", "03-05-26", "10:00", "TestUser", "SysOp", pad25("Welcome"), "0", 1, replyActive,
       {"Welcome to ViSiON/3.", "Enjoy your stay."}},
      {3, "2", "03-05-26", "11:00", "All", "Alice", pad25("Hello world"), "0", 1, replyActive,
       {"First post!"}},
  };
  EXPECT_EQ(messages, expected);
  // The messages carry conference 1, and lookup by that number gives the second listed name.
  EXPECT_EQ(conferenceName(messages.at(0).conference), "General");
  // The board's own 001.NDX must equal the bytes ndxFor builds, so message indexes and index
  // records agree with what the board wrote.
  EXPECT_EQ(ndxFor(messages), packet::readFile(dir.file("001.NDX")));
}

TEST_F(FixturePackets, TestBbsQwk) {
  unpackAndLoad("TESTBBS.QWK");
  EXPECT_EQ(conferenceTable.boardName, "Another Fine ViSiON/3 BBS");
  EXPECT_EQ(conferenceTable.packetId, "TESTBBS");
  // Listed out of order: 1 first, then 0.
  EXPECT_EQ(conferenceNames(), (std::vector<std::string>{"General Discussion", "Private Mail"}));
  EXPECT_EQ(conferenceName(0), "Private Mail");
  const std::vector<Seen> messages = readMessages(dir.file("MESSAGES.DAT"));
  // The subject fills all 25 characters of its field and is cut mid-word, so there is no padding
  // to add.
  const std::vector<Seen> expected = {
      {1, "4", "07-01-26", "02:44", "All", "Felonius", "This is a very long subje", "0", 1,
       replyActive, {"Did this long subject line come through?"}},
  };
  EXPECT_EQ(messages, expected);
  EXPECT_EQ(ndxFor(messages), packet::readFile(dir.file("001.NDX")));
}

TEST_F(FixturePackets, Vision3Rep) {
  searchSettings.packetKind = PacketRep;
  unpackAndLoad("VISION3.REP");
  // A reply packet takes its id from the .MSG file's name, and the board name follows the id.
  EXPECT_EQ(conferenceTable.packetId, "VISION3");
  EXPECT_EQ(conferenceTable.boardName, "VISION3");
  // existingNoCase finds the reply file whatever its letter case; the ASSERT stops before an empty
  // result is dereferenced.
  const auto reply = platform::existingNoCase(dir.prefix(), conferenceTable.packetId + ".msg");
  ASSERT_TRUE(reply);
  const std::vector<Seen> expected = {
      {1, "1", "03-05-26", "12:00", "SysOp", "TestUser", pad25("Re: Welcome"), "0", 1, replyActive,
       {"Thanks for the welcome!", "Glad to be here."}},
  };
  EXPECT_EQ(readMessages(*reply), expected);
}

TEST_F(FixturePackets, TruncatedRepHoldsNoReply) {
  searchSettings.packetKind = PacketRep;
  unpackAndLoad("TRUNCATED.REP");
  EXPECT_EQ(conferenceTable.packetId, "VISION3");
  // The id still comes from the file name, but the damaged reply file yields no message.
  EXPECT_EQ(readMessages(dir.file("VISION3.MSG")), std::vector<Seen>{});
}

TEST_F(FixturePackets, NewConferenceInARealPacket) {
  unpackAndLoad("VISION3.QWK");
  const std::string before = packet::readFile(dir.file("CONTROL.DAT"));
  // bypassUnpack and workDirPrefix make createConference work on the directory already unpacked.
  bypassUnpack = 1;
  workDirPrefix = dir.prefix();
  searchSettings.newConferenceName = "Found";
  testing::internal::CaptureStdout();
  // Block 3, where the second message starts, goes to the new conference.
  createConference(std::vector<std::uint32_t>{3});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\t\tWorking...\n\t\tMessage: Conference Created.\n");
  std::string expected = before;
  // The new conference gets number 2, one past the last listed (1): the count before the list
  // rises from 1 to 2, and the pair 2/Found is added before the HELLO line that follows the list.
  expected.replace(expected.find("1\r\n0\r\nEmail"), 1, "2");
  expected.insert(expected.find("HELLO"), "2\r\nFound\r\n");
  EXPECT_EQ(packet::readFile(dir.file("CONTROL.DAT")), expected);
  // One five-byte record, ending in the conference byte 2.
  EXPECT_EQ(packet::readFile(dir.file("002.NDX")), std::string("\x00\x00\x00\x83\x02", 5));
}

}  // namespace
