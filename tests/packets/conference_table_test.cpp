/*
 * Exercises loadConferences, which reads a packet's CONTROL.DAT (or, for a reply packet, the name
 * of its .MSG file) into the global conferenceTable, and the lookups and additions made on that
 * table afterwards. Each test starts from reset program, search and table state, writes a packet
 * into a TempDir with the packet builder, loads it, then checks highestIndex, packetId, boardName
 * and what conferenceName, conferenceNames, addConference and isConferenceNameUsed answer. Pop-ups
 * are captured from stdout, so a silent load shows as an empty string.
 */
#include "paksift/packets/conference_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/packet_builder.h"
#include "paksift/state/program_state.h"
#include "paksift/state/search_settings.h"
#include "support/temp_dir.h"

using namespace common;
using namespace paksift::packets;
using namespace paksift::qwk;
using namespace paksift::state;

namespace {

class ConferenceTableTest : public testing::Test {
 protected:
  void SetUp() override {
    resetProgramState();
    resetSearchSettings();
    resetConferenceTable();
    // With batchMode set, pop-ups reach stdout as text, which is what load captures and compares.
    batchMode = 1;
  }
  void TearDown() override { resetProgramState(); }

  // Load from dir and return what the pop-ups printed; `loaded` keeps what the load
  // returned.
  std::string load(const TempDir& dir) {
    testing::internal::CaptureStdout();
    // CaptureStdout and GetCapturedStdout must stay paired around the call, since a capture left
    // open breaks the next one.
    loaded = loadConferences(dir.prefix());
    return testing::internal::GetCapturedStdout();
  }
  bool loaded = false;
};

// Replaces the builder's default conference list with the given number/name pairs, in the order
// they are to appear in CONTROL.DAT.
packet::Packet withConferences(std::vector<packet::Conference> list) {
  packet::Packet p;
  p.conferences = std::move(list);
  return p;
}

TEST_F(ConferenceTableTest, LoadsBoardIdentityAndNames) {
  TempDir dir;
  packet::Packet p = withConferences({{0, "Main Board"}, {7, "A name longer than fourteen"}});
  p.boardName = "The Test Board";
  packet::writeQwk(p, dir.prefix());
  EXPECT_EQ(load(dir), "");
  EXPECT_TRUE(loaded);
  // highestIndex is the position of the last entry, not a conference number: two conferences give
  // 1.
  EXPECT_EQ(conferenceTable.highestIndex, 1);
  EXPECT_EQ(conferenceTable.boardName, "The Test Board");
  EXPECT_EQ(conferenceTable.packetId, "TESTBBS");
  EXPECT_EQ(conferenceName(0), "Main Board");
  EXPECT_EQ(conferenceName(7), "A name longer than fourteen");
  // Lookup goes by conference number, not by position, so number 1 is unknown even though slot 1
  // is filled; unknown and negative numbers both give "--?--".
  EXPECT_EQ(conferenceName(1), "--?--");
  EXPECT_EQ(conferenceName(-1), "--?--");
  EXPECT_EQ(conferenceNames(), (std::vector<std::string>{"Main Board", "A name longer than fourteen"}));
  // Slots past highestIndex hold number -1, the unfilled mark.
  EXPECT_EQ(conferenceTable.numbers[2], -1);
}

TEST_F(ConferenceTableTest, OneConferenceWhenLine11IsZero) {
  TempDir dir;
  packet::writeQwk(withConferences({{0, "Only"}}), dir.prefix());
  load(dir);
  // A count of zero still means one pair follows, since the count is the highest index rather than
  // the number of pairs.
  EXPECT_EQ(conferenceTable.highestIndex, 0);
  EXPECT_EQ(conferenceName(0), "Only");
  EXPECT_EQ(conferenceName(1), "--?--");
}

TEST_F(ConferenceTableTest, LimitsTheListTo2001Entries) {
  TempDir dir;
  packet::Packet p;
  p.conferences.clear();
  for (int i = 0; i < 2500; ++i) p.conferences.push_back({i, "Conf" + std::to_string(i)});
  packet::writeQwk(p, dir.prefix());
  // Of 2500 pairs only slots 0 to 2000 are filled; the load reports the overflow and returns
  // false, yet keeps what it read.
  EXPECT_EQ(load(dir), "\t\tNastygram: Exceeded max conferences!\n");
  EXPECT_FALSE(loaded);
  EXPECT_EQ(conferenceTable.highestIndex, 2000);
  EXPECT_EQ(conferenceName(2000), "Conf2000");
  EXPECT_EQ(conferenceName(2001), "--?--");
  EXPECT_EQ(conferenceNames().size(), 2001u);
  // A full table takes no more.
  EXPECT_EQ(addConference("One too many"), -1);
  EXPECT_EQ(conferenceTable.highestIndex, 2000);
  EXPECT_FALSE(isConferenceNameUsed("One too many"));
}

TEST_F(ConferenceTableTest, AddsAfterTheLastListedNumber) {
  TempDir dir;
  packet::writeQwk(withConferences({{0, "A"}, {1, "B"}, {7, "C"}, {3, "D"}}), dir.prefix());
  load(dir);
  // The new number is one more than the number in the last filled slot (3, listed last), not one
  // more than the largest (7); it goes into slot 4 and highestIndex moves with it.
  EXPECT_EQ(addConference("New"), 4);
  EXPECT_EQ(conferenceTable.highestIndex, 4);
  EXPECT_EQ(conferenceName(4), "New");
  EXPECT_EQ(conferenceTable.numbers[5], -1);
  EXPECT_EQ(addConference("Newer"), 5);
  // isConferenceNameUsed compares whole names with case, so "new" and the prefix "Ne" do not
  // match.
  EXPECT_TRUE(isConferenceNameUsed("New"));
  EXPECT_FALSE(isConferenceNameUsed("new"));
  EXPECT_FALSE(isConferenceNameUsed("Ne"));
}

TEST_F(ConferenceTableTest, RefusesThe2002ndEntry) {
  // At start entry 0 is unfilled (number -1), so the first added number is 0.
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(addConference("C" + std::to_string(i)), i);
  // Each add raises highestIndex by one, from 0 to 2000, which fills the maxConferences + 1 slots;
  // the next add returns -1 and changes nothing.
  EXPECT_EQ(conferenceTable.highestIndex, 2000);
  EXPECT_EQ(addConference("Last"), -1);
  EXPECT_EQ(conferenceTable.highestIndex, 2000);
  EXPECT_EQ(conferenceTable.numbers.size(), static_cast<std::size_t>(maxConferences + 1));
}

TEST_F(ConferenceTableTest, DuplicateNumbersResolveToTheFirst) {
  TempDir dir;
  packet::writeQwk(withConferences({{5, "First"}, {5, "Second"}}), dir.prefix());
  load(dir);
  // With a number listed twice, lookup stops at the first slot holding it, but both names count as
  // used.
  EXPECT_EQ(conferenceName(5), "First");
  EXPECT_TRUE(isConferenceNameUsed("Second"));
}

TEST_F(ConferenceTableTest, ASmallerPacketForgetsTheConferencesOfTheLast) {
  TempDir big, small;
  packet::Packet p;
  p.conferences.clear();
  for (int i = 0; i < 100; ++i) p.conferences.push_back({i, "Big" + std::to_string(i)});
  packet::writeQwk(p, big.prefix());
  p.conferences.resize(50);
  packet::writeQwk(p, small.prefix());
  load(big);
  EXPECT_EQ(conferenceName(80), "Big80");
  // Loading replaces the whole table: slots 50 to 99 from the bigger packet are cleared, so
  // neither their names nor their numbers survive.
  load(small);
  EXPECT_EQ(conferenceTable.highestIndex, 49);
  EXPECT_EQ(conferenceName(80), "--?--");
  EXPECT_FALSE(isConferenceNameUsed("Big80"));
}

TEST_F(ConferenceTableTest, ReadsLinesAsTheFileGivesThem) {
  struct Case {
    std::string name;
    std::string control;
    std::string packetId;
    std::vector<std::string> names;
  };
  // head is the board name and three empty lines; with the id line and mid's five empty lines the
  // count comes after ten lines, and the number/name pairs follow it.
  const std::string head = "Board\r\n\r\n\r\n\r\n";
  const std::string mid = "\r\n\r\n\r\n\r\n\r\n";
  // The id is whatever follows the first comma of the fifth line; the count is read past blanks
  // and a plus sign; a name is cut to 79 characters, and with a count of 0 the NEWS line after the
  // one pair is never read as a pair.
  const std::vector<Case> cases = {
      {"id after the first comma", head + "12345,MYBBS\r\n" + mid + "0\r\n0\r\nMain\r\n", "MYBBS", {"Main"}},
      {"id keeps later commas", head + "1,A,B\r\n" + mid + "0\r\n0\r\nMain\r\n", "A,B", {"Main"}},
      {"no comma, no id", head + "MYBBS\r\n" + mid + "0\r\n0\r\nMain\r\n", "", {"Main"}},
      {"line ends of LF alone", "Board\n\n\n\n1,LF\n\n\n\n\n\n1\n0\nMain\n3\nOther\n", "LF", {"Main", "Other"}},
      {"last line without a line end", head + "1,X\r\n" + mid + "0\r\n0\r\nMain", "X", {"Main"}},
      {"count with blanks and sign", head + "1,X\r\n" + mid + "  +1\r\n0\r\nA\r\n1\r\nB\r\n", "X", {"A", "B"}},
      {"name cut at 79 characters", head + "1,X\r\n" + mid + "0\r\n0\r\n" + std::string(100, 'n') + "\r\nNEWS\r\n",
       "X", {std::string(79, 'n')}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    packet::writeFile(dir.file("CONTROL.DAT"), c.control);
    // None of these shapes is treated as an error: each loads without a pop-up.
    EXPECT_EQ(load(dir), "") << c.name;
    EXPECT_EQ(conferenceTable.packetId, c.packetId) << c.name;
    EXPECT_EQ(conferenceNames(), c.names) << c.name;
  }
}

TEST_F(ConferenceTableTest, DamagedListsDoNotOverrun) {
  struct Case {
    std::string name;
    std::string control;
    int highestIndex;
    std::vector<std::string> names;
  };
  const std::string head = "Board\r\n\r\n\r\n\r\n1,ID\r\n\r\n\r\n\r\n\r\n\r\n";
  // When the file ends mid-list the table keeps the pairs read so far (two here, so highestIndex
  // 1); a negative count gives highestIndex -1 and no names at all.
  const std::vector<Case> cases = {
      {"ends after two of five pairs", head + "4\r\n0\r\nA\r\n1\r\nB\r\n2\r\n", 1, {"A", "B"}},
      {"negative count lists nothing", head + "-3\r\n0\r\nA\r\n", -1, {}},
      // No pair at all reads like a missing list: every conference unknown, the index kept.
      {"ends before the first pair", head + "2\r\n", 0, {"--?--"}},
      {"ends before line 11", "Board\r\n\r\n\r\n", 0, {"--?--"}},
      {"empty file", "", 0, {"--?--"}},
  };
  for (const Case& c : cases) {
    // The fixture resets the table only once per test, so each case resets it again and never
    // starts from the table the previous case left.
    resetConferenceTable();
    TempDir dir;
    packet::writeFile(dir.file("control.dat"), c.control);
    EXPECT_EQ(load(dir), "") << c.name;
    EXPECT_EQ(conferenceTable.highestIndex, c.highestIndex) << c.name;
    EXPECT_EQ(conferenceNames(), c.names) << c.name;
    // Slot 0 holds a name only where the case read at least one pair; otherwise number 0 is
    // unknown.
    EXPECT_EQ(conferenceName(0), c.names.empty() || c.names[0] == "--?--" ? "--?--" : c.names[0]) << c.name;
    // In the first case the third pair has number 2 but no name, and it is not recorded.
    EXPECT_EQ(conferenceName(2), "--?--") << c.name;
  }
}

TEST_F(ConferenceTableTest, FindsControlDatInAnyLetterCase) {
  TempDir dir;
  // controlDat renders the control text alone, written here under a mixed-case name the loader
  // must still match.
  packet::writeFile(dir.file("Control.Dat"), packet::controlDat(withConferences({{3, "Three"}})));
  EXPECT_EQ(load(dir), "");
  EXPECT_EQ(conferenceName(3), "Three");
}

TEST_F(ConferenceTableTest, MissingControlDatInAQwkPacket) {
  TempDir dir;
  packet::writeQwk(withConferences({{0, "A"}, {1, "B"}, {2, "C"}}), dir.prefix());
  // A three-conference table loaded first gives the missing-file case something to clear.
  load(dir);
  TempDir empty;
  EXPECT_EQ(load(empty), "\t\tNastygram: Could not find CONTROL.DAT file!\n");
  EXPECT_FALSE(loaded);
  EXPECT_EQ(conferenceName(0), "--?--");
  EXPECT_EQ(conferenceName(2), "--?--");
  EXPECT_EQ(conferenceTable.highestIndex, 2);  // kept, as the list is simply unknown
}

TEST_F(ConferenceTableTest, ReplyPacketTakesItsIdFromTheReplyFile) {
  searchSettings.packetKind = PacketRep;
  struct Case {
    std::string file;
    std::string packetId;
  };
  // In a reply packet the id, and the board name with it, is the stem of the .MSG file name with
  // its letter case kept.
  const std::vector<Case> cases = {{"MYBBS.MSG", "MYBBS"}, {"mybbs.msg", "mybbs"}, {"Other.Msg", "Other"}};
  for (const Case& c : cases) {
    TempDir dir;
    // One block of spaces makes a minimal reply file; NOTES.TXT sits beside it and must not be
    // taken for it.
    packet::writeFile(dir.file(c.file), std::string(blockSize, ' '));
    packet::writeFile(dir.file("NOTES.TXT"), "x");
    EXPECT_EQ(load(dir), "") << c.file;
    EXPECT_EQ(conferenceTable.packetId, c.packetId);
    EXPECT_EQ(conferenceTable.boardName, c.packetId);
    EXPECT_EQ(conferenceName(0), "--?--");
  }
  TempDir none;
  // A directory with no reply file leaves the id and board name empty, and still raises no pop-up.
  EXPECT_EQ(load(none), "");
  EXPECT_TRUE(loaded);  // a reply packet needs no CONTROL.DAT
  EXPECT_EQ(conferenceTable.packetId, "");
  EXPECT_EQ(conferenceTable.boardName, "");
}

TEST_F(ConferenceTableTest, ReplyPacketWithControlDatKeepsItsConferences) {
  searchSettings.packetKind = PacketRep;
  TempDir dir;
  packet::Packet p = withConferences({{0, "Main"}, {9, "Nine"}});
  p.packetId = "HOMEBBS";
  // CONTROL.DAT sits beside the reply file and its conferences are read even for a reply packet,
  // while the board name is still set to the packet id.
  packet::writeFile(dir.file("CONTROL.DAT"), packet::controlDat(p));
  packet::writeRep(p, dir.prefix());
  load(dir);
  EXPECT_EQ(conferenceName(9), "Nine");
  EXPECT_EQ(conferenceTable.packetId, "HOMEBBS");
  EXPECT_EQ(conferenceTable.boardName, "HOMEBBS");
}

}  // namespace
