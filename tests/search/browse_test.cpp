// The browse loop on real packet files: list, reader, stepping through the marked
// messages, and the write-back of Kill Reply.
#include "paksift/search/browse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse_fixture.h"
#include "paksift/search/collect_matches.h"
#include "support/packet_builder.h"
#include "support/temp_dir.h"

using namespace common;
using namespace paksift::engine;
using namespace paksift::packets;
using namespace paksift::qwk;
using namespace paksift::search;
using namespace paksift::state;

namespace {

namespace keys = kit::keys;

// Raw key codes that the cases press as =, - and k. The k key is Kill Reply in the reader.
constexpr kit::KeyCode keyEquals = 0x0D3D, keyMinus = 0x0C2D, keyK = 0x256B;

// To and Subject carry n, so a screen can be traced back to its message. The message number 100 +
// n keeps the number apart from the list index.
packet::Message message(int n) {
  packet::Message m;
  m.to = "READER " + std::to_string(n);
  m.subject = "Subject " + std::to_string(n);
  m.number = 100 + n;
  m.lines = {"text of " + std::to_string(n)};
  return m;
}

struct Browse : BrowseTest {
  TempDir dir;
  packet::Packet packet;
  std::string path;
  MatchList matches;
  PacketStream stream;

  // Write the packet (messages 0..n-1 unless given) and collect every message as a match.
  void open(std::int16_t kind, int n = 6) {
    // A test that filled packet.messages itself keeps its own messages; otherwise n default
    // messages are written.
    if (packet.messages.empty())
      for (int i = 0; i < n; ++i) packet.messages.push_back(message(i));
    searchSettings.packetKind = kind;
    if (kind == PacketRep) {
      packet::writeRep(packet, dir.prefix());
      path = dir.file(packet.packetId + ".MSG");
    } else {
      packet::writeQwk(packet, dir.prefix());
      path = dir.file("MESSAGES.DAT");
    }
    searchSettings.searchString1 = "SYSOP";
    searchSettings.searchField1 = FieldFrom;
    // Every message must match and the scan must reach the file's end, so each test starts with
    // every list entry marked. The stream opened afterwards serves reading and the Kill Reply
    // write-back.
    ASSERT_EQ(collectMatches(path, matches, true), ScanEnd::FileEnd);
    ASSERT_EQ(matches.count(), static_cast<int>(packet.messages.size()));
    stream = openPacketStream(path);
    ASSERT_TRUE(stream);
  }
  // Back to no packet and no matches, for the next case of a table.
  void restart() {
    // Clears packetChanged and the recorded shots as well as the packet, so shotWith counts refer
    // only to the current case.
    packet = packet::Packet();
    matches = MatchList();
    stream = PacketStream();
    packetChanged = 0;
    terminal.forget();
  }
  void unmark(const std::vector<int>& entries) {
    // Column 0 of a match line holds the mark; a blank there means unmarked.
    for (int i : entries) matches.lines[static_cast<std::size_t>(i)][0] = ' ';
  }
  // The message a screen shows in the reader (by its subject), or -1 for the list.
  static int messageShown(const kit::ScreenImage& shot) {
    // The reader's subject line reads "Subj:  Subject n", so the message index starts at column
    // 17. std::stoi of a two-character field such as "4 " still gives 4.
    return text(shot, 2, 2, 5) == "Subj:" ? std::stoi(text(shot, 2, 17, 2)) : -1;
  }
  // The entry under the list's bar (the list shows entries from row 1).
  static int barEntry(const kit::ScreenImage& shot) {
    // Only rows 1 to 22 can hold list entries. The bar is recognised by its colour at column 4,
    // and the entry number is read at column 11, after "READER ".
    for (int row = 1; row < 23; ++row)
      if (cell(shot, row, 4).attr == colorOf(SelectionBar)) return std::stoi(text(shot, row, 11, 2));
    return -1;
  }
};

TEST_F(Browse, StepsThroughTheMarkedMessages) {
  struct Case {
    const char* name;
    std::vector<int> unmarked;
    std::vector<kit::KeyCode> keys;  // the keys before the last Esc in the list
    std::vector<int> shown;          // per key: the message read when it is pressed, -1 the list
    int listPosition;                // where the list opens afterwards
  };
  const auto E = keys::Enter, Eq = keyEquals, Mi = keyMinus, Dn = keys::Down, End = keys::End,
             Up = keys::Up, Esc = keys::Esc;
  const Case cases[] = {
      {"= and - skip unmarked entries", {1, 3}, {E, Eq, Eq, Mi, Mi, Mi},
       {-1, 0, 2, 4, 2, 0}, 0},
      {"= after the last marked goes to the entry after it", {5}, {Dn, Dn, Dn, Dn, E, Eq},
       {-1, -1, -1, -1, -1, 4}, 5},
      {"= on the last entry stays on it", {}, {End, E, Eq}, {-1, -1, 5}, 5},
      {"an unmarked entry read, = goes to the next marked", {1, 2}, {Dn, E, Eq, Esc},
       {-1, -1, 1, 3}, 4},
      {"- before the first marked stays on the message read", {0}, {Dn, Dn, E, Mi, Mi},
       {-1, -1, -1, 2, 1}, 1},
      {"Esc in the reader opens the list on the next entry", {}, {Dn, E, Esc}, {-1, -1, 1}, 2},
      {"Enter on the last page steps on as = does", {2}, {Dn, E, E, E, Esc}, {-1, -1, 1, 3, 4}, 5},
      {"Space in the list, then back", {}, {keys::Space, Up, E, Eq, Esc}, {-1, -1, -1, 0, 1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    open(PacketQwk);
    unmark(c.unmarked);
    for (kit::KeyCode k : c.keys) terminal.pushKey(k);
    terminal.pushKey(Esc);
    browseMatches(matches, stream);
    EXPECT_EQ(terminal.pending(), 0u);
    // A shot is keyed by the events still queued when input was asked for. With 6 keys, total is
    // 7: key 0 is read with 7 pending, so its screen is shotWith(7). The list before the final Esc
    // is shotWith(1).
    const std::size_t total = c.keys.size() + 1;
    for (std::size_t i = 0; i < c.keys.size(); ++i)
      EXPECT_EQ(messageShown(terminal.shotWith(total - i)), c.shown[i]) << "key " << i;
    const kit::ScreenImage& last = terminal.shotWith(1);
    EXPECT_EQ(messageShown(last), -1);
    EXPECT_EQ(barEntry(last), c.listPosition);
    EXPECT_EQ(matches.listPosition, c.listPosition);
    EXPECT_EQ(kit::windowCount(), 0);
    // Reading and stepping must not mark the packet as changed.
    EXPECT_EQ(packetChanged, 0);
  }
}

TEST_F(Browse, MarksSurviveReading) {
  open(PacketQwk);
  // Each Space clears the mark of the entry under the bar and moves down. Enter then reads entry
  // 2, and the Esc keys return to the list and leave it.
  push({keys::Space, keys::Space, keys::Enter, keys::Esc, keys::Esc});
  browseMatches(matches, stream);
  EXPECT_EQ(matches.lines[0][0], ' ');
  EXPECT_EQ(matches.lines[1][0], ' ');
  EXPECT_EQ(static_cast<std::uint8_t>(matches.lines[2][0]), matchMark);
  // The list shows each entry's mark at column 2, one row per entry from row 1.
  EXPECT_EQ(text(terminal.shotWith(1), 1, 2, 1), " ");  // the list came back with them
  EXPECT_EQ(text(terminal.shotWith(1), 3, 2, 1), "\xFB");
}

TEST_F(Browse, HeadingShowsTheHeaderFieldsAsCells) {
  packet::Message m = message(7);
  m.to = "A RECIPIENT WITH 25 CHARS";
  m.from = "SYSOP";
  m.date = "03-04-95";
  m.time = "09:15";
  m.number = 1234567;
  m.reference = 7654321;
  m.conferenceBytes = {{5, 0x20}};  // bit 13 set: conference 5
  m.subject = "Line\nfeed";
  packet.messages = {m};
  open(PacketQwk);
  push({keys::Enter, keys::Esc, keys::Esc});
  browseMatches(matches, stream);
  // Keys are Enter, Esc, Esc, so with 2 pending the reader is on screen.
  const kit::ScreenImage& shot = terminal.shotWith(2);
  // A field that fills all its bytes is shown whole.
  EXPECT_EQ(rowText(shot, 0), "    To: A RECIPIENT WITH 25 CHARS Date: 03-04-95 (09:15)");
  // Other fields lose their padding blank: %25s sets them one column in.
  EXPECT_EQ(rowText(shot, 1), "  From:  SYSOP" + std::string(19, ' ') + " Message: 1234567      Refer:  7654321");
  // The line feed in the subject is put on screen as a cell of its own and does not break the row.
  EXPECT_EQ(rowText(shot, 2), "  Subj:  Line\nfeed" + std::string(15, ' ') + " Conf: 5 (General Chat)");
  EXPECT_EQ(cell(shot, 0, 0).attr, colorOf(ViewingTitle));
  EXPECT_EQ(cell(shot, 3, 0).ch, 0xD5);  // the reader's window right below

  // A long conference name is cut at the screen's edge.
  conferenceTable.names[1] = std::string(70, 'N');
  terminal.forget();
  push({keys::Enter, keys::Esc, keys::Esc});
  browseMatches(matches, stream);
  EXPECT_EQ(text(terminal.shotWith(2), 2, 50, 30), std::string(30, 'N'));
  EXPECT_EQ(cell(terminal.shotWith(2), 3, 0).ch, 0xD5);
}

TEST_F(Browse, HeadingShowsRightJustifiedNumbersWhole) {
  packet::Message m = message(7);
  m.rightJustify = true;
  m.number = 12;
  m.reference = 3;
  packet.messages = {m};
  open(PacketQwk);
  push({keys::Enter, keys::Esc, keys::Esc});
  browseMatches(matches, stream);
  // Right-justified numbers keep their leading blanks, so 12 and 3 stay at the right of their
  // fields.
  const std::string expected = "Message:      12      Refer:        3";
  EXPECT_EQ(text(terminal.shotWith(2), 1, 34, static_cast<int>(expected.size())), expected);
}

TEST_F(Browse, KillReplyWritesTheActiveFlagBack) {
  struct Case {
    const char* name;
    std::int16_t kind;
    bool activeBefore;
    int kills;
    std::uint8_t flagAfter;
    std::uint16_t changed;
  };
  const Case cases[] = {
      {"a live reply killed", PacketRep, true, 1, replyKilled, 1},
      {"killed and revived: nothing written", PacketRep, true, 2, replyActive, 0},
      {"a killed reply revived", PacketRep, false, 1, replyActive, 1},
      {"a killed reply left alone", PacketRep, false, 0, replyKilled, 0},
      {"k in a QWK packet writes nothing", PacketQwk, true, 1, replyActive, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    packet::Message reply = message(0);
    reply.subject = std::string(25, 'S');  // a Subject that fills its field
    reply.active = c.activeBefore;
    packet.messages = {message(9), reply, message(8)};
    open(c.kind);
    const std::string before = packet::readFile(path);
    push({keys::Down, keys::Enter});
    // In a REP packet each k flips the reply's active flag, so two kills bring back the original
    // value and nothing is written. A QWK packet refuses with a popup that Esc dismisses.
    for (int i = 0; i < c.kills; ++i) {
      terminal.pushKey(keyK);
      if (c.kind == PacketQwk) terminal.pushKey(keys::Esc);  // dismisses the NastyGram
    }
    push({keys::Esc, keys::Esc});
    browseMatches(matches, stream);
    EXPECT_EQ(terminal.pending(), 0u);
    // Closing the stream makes any write-back visible to readFile.
    stream = PacketStream();  // closed
    std::string expected = before;
    // blocks[1] is the first block of the reply, entry 1. When nothing should be written,
    // flagAfter equals the byte already there, so expected stays equal to before.
    const std::size_t flagAt = matches.blocks[1] * blockSize + hdr::active;
    expected[flagAt] = static_cast<char>(c.flagAfter);
    EXPECT_EQ(packet::readFile(path), expected);
    EXPECT_EQ(packetChanged, c.changed);
  }
}

TEST_F(Browse, AFailedWriteBackIsReported) {
  open(PacketRep, 2);
  stream = PacketStream();
  stream.file = std::fopen(path.c_str(), "rb");  // every write fails
  ASSERT_NE(stream.file, nullptr);
  const std::string before = packet::readFile(path);
  push({keys::Enter, keyK, keys::Esc});
  // After the failed write the error popup waits for more input than was queued, so the run ends
  // on ScriptExhausted. final() then holds the popup's screen.
  runUntilInputEnds([&] { browseMatches(matches, stream); });
  bool reported = false;
  for (int row = 0; row < 25; ++row)
    reported = reported || rowText(final(), row).find("Unable to update the reply file!") != std::string::npos;
  EXPECT_TRUE(reported);
  EXPECT_EQ(packetChanged, 0);
  EXPECT_EQ(packet::readFile(path), before);
}

TEST_F(Browse, FiftyRows) {
  // A 50-row terminal replaces the fixture's. screenLastRow must be raised to match, or the
  // program would lay out 25 rows.
  RecordingTerminal tall{50, false};
  kit::videoInit(tall);
  programSettings.screenLastRow = 49;
  open(PacketQwk, 50);
  tall.pushKeys({keys::Enter, keys::Esc, keys::Esc});
  browseMatches(matches, stream);
  // Keys are Enter, Esc, Esc, so 3 pending is the list before Enter and 2 pending is the reader.
  // Entries run from row 1 to row 47, so row 47 holds entry 46, 47 entries to a page.
  const kit::ScreenImage& list = tall.shotWith(3);
  EXPECT_EQ(cell(list, 48, 0).ch, 0xD4);       // the list's bottom border
  EXPECT_EQ(text(list, 47, 4, 10), "READER 46 ");  // 47 entries a page
  const kit::ScreenImage& reader = tall.shotWith(2);
  EXPECT_EQ(cell(reader, 48, 0).ch, 0xD4);
  EXPECT_EQ(text(reader, 4, 1, 9), "text of 0");
}

}  // namespace
