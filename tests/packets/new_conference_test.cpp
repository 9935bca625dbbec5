/*
 * Drives createConference, which turns a list of message block numbers into a new conference in an
 * unpacked packet. It picks a number one past the last listed one, skipping any number already
 * listed or already holding an index file, writes that number's .NDX with one five-byte record per
 * block, then rewrites CONTROL.DAT with the count raised and a number/name pair added after the
 * list, adds the name to conferenceTable and sets packetChanged. A failure prints a nastygram and
 * leaves files, table and packetChanged as they were. On screen it asks first, and the output
 * method returns to Screen whatever the answer.
 */
#include "paksift/packets/new_conference.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/settings.h"
#include "kit/keys.h"
#include "kit/terminal.h"
#include "kit/video.h"
#include "kit/window.h"
#include "common/popups.h"
#include "paksift/state/settings_panel.h"
#include "support/file_size_limit.h"
#include "support/packet_builder.h"
#include "paksift/state/program_state.h"
#include "paksift/packets/conference_table.h"
#include "paksift/state/search_settings.h"
#include "support/temp_dir.h"

using namespace common;
using namespace paksift::packets;
using namespace paksift::state;

namespace fs = std::filesystem;

namespace {

// Conferences 0, 1 and 2, lines of odd shape after the list, no line end at the end.
const std::string originalControl =
    "My BBS\r\nTown\r\n555-1212\r\nSysop Name\r\n4711,MYBBS\r\n01-01-1995,10:00:00\r\n"
    "A USER\r\n\r\n0\r\n0\r\n2\r\n0\r\nMain Board\r\n1\r\nLocal Chat  \r\n2\r\nNet Mail\r\n"
    "HELLO\r\nNEWS\nGOODBYE";
// The count rises from 2 to 3 and the pair 3/Paksift1 follows the last pair; all after the list,
// including the lone line feed after NEWS, the unterminated GOODBYE and the trailing spaces of
// Local Chat, is copied unchanged.
const std::string expectedControl =
    "My BBS\r\nTown\r\n555-1212\r\nSysop Name\r\n4711,MYBBS\r\n01-01-1995,10:00:00\r\n"
    "A USER\r\n\r\n0\r\n0\r\n3\r\n0\r\nMain Board\r\n1\r\nLocal Chat  \r\n2\r\nNet Mail\r\n"
    "3\r\nPaksift1\r\nHELLO\r\nNEWS\nGOODBYE";

// Builds a byte string from ints, so values above 0x7F can be written as plain numbers; each keeps
// its low eight bits.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

class NewConferenceTest : public testing::Test {
 protected:
  TempDir dir;
  void SetUp() override {
    resetProgramState();
    resetSearchSettings();
    resetConferenceTable();
    batchMode = 1;
    bypassUnpack = 1;
    workDirPrefix = dir.prefix();
    searchSettings.newConferenceName = "Paksift1";
    searchSettings.outputMethod = OutputNewConference;
  }
  void TearDown() override { resetProgramState(); }

  // Writes the control text under the given name and loads it, requiring a load without pop-ups.
  void loadControl(const std::string& text, const std::string& name = "CONTROL.DAT") {
    packet::writeFile(dir.file(name), text);
    testing::internal::CaptureStdout();
    loadConferences(dir.prefix());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
  // A packet directory of its own holding this CONTROL.DAT, loaded (what loading says
  // is not checked here).
  void loadIn(const TempDir& d, const std::string& control) {
    // Moving workDirPrefix and clearing the table let each case work on a fresh packet directory.
    workDirPrefix = d.prefix();
    resetConferenceTable();
    packet::writeFile(d.file("CONTROL.DAT"), control);
    testing::internal::CaptureStdout();
    loadConferences(d.prefix());
    testing::internal::GetCapturedStdout();
  }
  std::string create(const std::vector<std::uint32_t>& blocks) {
    testing::internal::CaptureStdout();
    createConference(blocks);
    return testing::internal::GetCapturedStdout();
  }
  // Sorted, so the comparison does not depend on the order the directory yields.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(NewConferenceTest, AddsTheConferenceAndItsIndex) {
  loadControl(originalControl);
  // Four blocks give four five-byte records, 20 bytes in all, each ending in the conference byte
  // 3.
  EXPECT_EQ(create({1, 3, 4, 300}), "\t\tWorking...\n\t\tMessage: Conference Created.\n");
  EXPECT_EQ(packet::readFile(dir.file("CONTROL.DAT")), expectedControl);
  EXPECT_EQ(packet::readFile(dir.file("003.NDX")),
            bytes({0x00, 0x00, 0x00, 0x82, 0x03, 0x00, 0x00, 0x00, 0x83, 0x03,  //
                   0x00, 0x00, 0x20, 0x83, 0x03, 0x00, 0x80, 0x16, 0x89, 0x03}));
  EXPECT_EQ(files(), (std::vector<std::string>{"003.NDX", "CONTROL.DAT"}));
  EXPECT_EQ(packetChanged, 1);
  EXPECT_EQ(conferenceName(3), "Paksift1");
  EXPECT_EQ(searchSettings.outputMethod, OutputNewConference);  // batch runs keep it

  // A second conference before the next load gets the next number.
  searchSettings.newConferenceName = "Second";
  // The last listed number is now 3, so Second becomes 4, and its index holds the one block, 2.
  EXPECT_EQ(create({2}), "\t\tWorking...\n\t\tMessage: Conference Created.\n");
  EXPECT_EQ(packet::readFile(dir.file("CONTROL.DAT")),
            "My BBS\r\nTown\r\n555-1212\r\nSysop Name\r\n4711,MYBBS\r\n01-01-1995,10:00:00\r\n"
            "A USER\r\n\r\n0\r\n0\r\n4\r\n0\r\nMain Board\r\n1\r\nLocal Chat  \r\n2\r\nNet Mail\r\n"
            "3\r\nPaksift1\r\n4\r\nSecond\r\nHELLO\r\nNEWS\nGOODBYE");
  EXPECT_EQ(packet::readFile(dir.file("004.NDX")), bytes({0x00, 0x00, 0x40, 0x82, 0x04}));
}

TEST_F(NewConferenceTest, KeepsTheNameCONTROLDATWasFoundUnder) {
  loadControl(originalControl, "control.dat");
  EXPECT_EQ(create({1}), "\t\tWorking...\n\t\tMessage: Conference Created.\n");
  // The rewrite goes back under the lower-case name it was found under, with no upper-case copy
  // left beside it.
  EXPECT_EQ(files(), (std::vector<std::string>{"003.NDX", "control.dat"}));
  EXPECT_EQ(packet::readFile(dir.file("control.dat")), expectedControl);
  EXPECT_EQ(packet::readFile(dir.file("003.NDX")), bytes({0x00, 0x00, 0x00, 0x82, 0x03}));
}

TEST_F(NewConferenceTest, NumberNeverReusesAConferenceOrAnIndex) {
  struct Case {
    const char* what;
    std::vector<int> listed;
    std::vector<std::string> indexes;  // index files already in the packet
    int expected;
  };
  // Listed 0, 7, 6 ends with 6 and 7 is taken, so 8; with 7 and 8 both taken, 9; an index file
  // found without regard to case (003.ndx) takes 3 as well; and the gap between 5 and 9 stays
  // empty.
  const Case cases[] = {
      {"one above the last listed", {0, 1, 2}, {}, 3},
      {"last+1 is listed", {0, 7, 6}, {"007.NDX"}, 8},
      {"last+1 has an index", {0, 1, 2}, {"003.ndx"}, 4},
      {"highest+1 has an index too", {0, 7, 6}, {"007.NDX", "008.NDX"}, 9},
      {"gaps below the last are not filled", {5, 9}, {}, 10},
  };
  for (const Case& c : cases) {
    TempDir d;
    workDirPrefix = d.prefix();
    resetConferenceTable();
    const std::string head = "B\r\n\r\n\r\n\r\n1,ID\r\n\r\n\r\n\r\n\r\n\r\n";
    std::string pairs;
    for (int n : c.listed) pairs += std::to_string(n) + "\r\nConf" + std::to_string(n) + "\r\n";
    // The count written is the highest index, one less than the number of pairs listed.
    const std::string control = head + std::to_string(c.listed.size() - 1) + "\r\n" + pairs;
    packet::writeFile(d.file("CONTROL.DAT"), control);
    for (const std::string& index : c.indexes) packet::writeFile(d.file(index), "old " + index);
    testing::internal::CaptureStdout();
    loadConferences(d.prefix());
    createConference(std::vector<std::uint32_t>{1});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\t\tWorking...\n\t\tMessage: Conference Created.\n")
        << c.what;
    char name[16];
    // Index names have at least three digits, as %03d gives.
    std::snprintf(name, sizeof name, "%03d.NDX", c.expected);
    EXPECT_EQ(packet::readFile(d.file(name)), bytes({0x00, 0x00, 0x00, 0x82, c.expected}))
        << c.what;
    // Index files already present are left as they were.
    for (const std::string& index : c.indexes) EXPECT_EQ(packet::readFile(d.file(index)), "old " + index) << c.what;
    EXPECT_EQ(packet::readFile(d.file("CONTROL.DAT")),
              head + std::to_string(c.listed.size()) + "\r\n" + pairs + std::to_string(c.expected) +
                  "\r\nPaksift1\r\n")
        << c.what;
    // The new pair takes the next slot, so highestIndex equals the number of pairs listed before
    // it.
    EXPECT_EQ(conferenceTable.highestIndex, static_cast<int>(c.listed.size())) << c.what;
  }
}

TEST_F(NewConferenceTest, IndexNamesAndConferenceBytes) {
  struct Case {
    int number;
    std::string file;
    char byte;
  };
  // The file name pads to three digits but never cuts (1000.NDX), and each record ends in the
  // number's low byte: 300 & 0xFF = 0x2C, 1000 & 0xFF = 0xE8.
  const std::vector<Case> cases = {{7, "007.NDX", 7}, {300, "300.NDX", 0x2C}, {1000, "1000.NDX", static_cast<char>(0xE8)}};
  for (const Case& c : cases) {
    // Two blocks give two records, each four bytes for the block followed by the conference byte.
    ASSERT_TRUE(writeConferenceIndex(std::vector<std::uint32_t>{1, 40000}, c.number));
    EXPECT_EQ(packet::readFile(dir.file(c.file)),
              bytes({0x00, 0x00, 0x00, 0x82}) + c.byte + bytes({0x00, 0x41, 0x1C, 0x90}) + c.byte)
        << c.file;
  }
  // An empty block list still succeeds and leaves an empty index file.
  ASSERT_TRUE(writeConferenceIndex({}, 12));
  EXPECT_EQ(packet::readFile(dir.file("012.NDX")), "");
}

TEST_F(NewConferenceTest, RewriteCopiesWhatTheTableDidNotRead) {
  // A line 11 that lists more pairs than the file holds: the old pairs are copied as far
  // as they go and the new pair ends the file.
  loadControl("B\r\n\r\n\r\n\r\n1,ID\r\n\r\n\r\n\r\n\r\n\r\n5\r\n0\r\nA\r\n1\r\nB\r\n");
  // The last pair read has number 1, so the new conference is number 2.
  ASSERT_EQ(addConference("Paksift1"), 2);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(rewriteControlDat(2));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The count becomes 2, the table's highest index, not the file's 5 raised by one.
  EXPECT_EQ(packet::readFile(dir.file("CONTROL.DAT")),
            "B\r\n\r\n\r\n\r\n1,ID\r\n\r\n\r\n\r\n\r\n\r\n2\r\n0\r\nA\r\n1\r\nB\r\n2\r\nPaksift1\r\n");
}

// A CONTROL.DAT that ends before the pairs the new one follows, or whose lines do not
// end in line feeds, is not rewritten: the conference is refused and nothing changes.
TEST_F(NewConferenceTest, ADamagedControlDatIsNotRewritten) {
  // Only eight lines; the cases that reach the count line add the two missing empty lines first.
  const std::string head = "B\r\n\r\n\r\n\r\n1,ID\r\n\r\n\r\n\r\n";
  const struct {
    const char* what;
    std::string control;
  } cases[] = {
      {"cut short before the count line", head},
      {"a number without its name", head + "\r\n\r\n2\r\n0\r\n"},
      {"carriage returns only", "B\r\r\r\r1,ID\r\r\r\r\r\r0\r0\rMain\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir d;
    loadIn(d, c.control);
    testing::internal::CaptureStdout();
    // Failed comes back, and neither an index file nor a change mark is left behind.
    EXPECT_EQ(createConference(std::vector<std::uint32_t>{1}), OutputOutcome::Failed);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\t\tWorking...\n\t\tNastygram: CONTROL.DAT is damaged; no conference was added!\n");
    EXPECT_EQ(packet::readFile(d.file("CONTROL.DAT")), c.control);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(d.path)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"CONTROL.DAT"});
    EXPECT_EQ(packetChanged, 0);
  }
}

// The lines added end the way the file's own do, and a last line without a line end
// gets one before them.
TEST_F(NewConferenceTest, NewLinesEndLikeTheFilesOwn) {
  const struct {
    const char* what;
    std::string control, expected;
  } cases[] = {
      {"line feeds only", "B\n\n\n\n1,ID\n\n\n\n\n\n0\n0\nMain\n",
       "B\n\n\n\n1,ID\n\n\n\n\n\n1\n0\nMain\n1\nPaksift1\n"},
      {"no line end after the last name", "B\r\n\r\n\r\n\r\n1,ID\r\n\r\n\r\n\r\n\r\n\r\n0\r\n0\r\nMain",
       "B\r\n\r\n\r\n\r\n1,ID\r\n\r\n\r\n\r\n\r\n\r\n1\r\n0\r\nMain\r\n1\r\nPaksift1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir d;
    loadIn(d, c.control);
    testing::internal::CaptureStdout();
    // Each file lists one pair, so the count goes from 0 to 1 and the new conference is number 1.
    EXPECT_EQ(createConference(std::vector<std::uint32_t>{1}), OutputOutcome::Done);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(packet::readFile(d.file("CONTROL.DAT")), c.expected);
  }
}

TEST_F(NewConferenceTest, FailuresLeaveThePacketAsItWas) {
  struct Case {
    std::string name;
    std::function<void(const TempDir&)> damage;
    std::string transcript;
    std::size_t matches = 1;
    rlim_t fileSizeLimit = RLIM_INFINITY;
  };
  const std::string working = "\t\tWorking...\n";
  const std::string noIndex = working + "\t\tNastygram: Unable to create .NDX file!\n";
  const std::string noControl = working + "\t\tNastygram: Unable to Open New CONTROL.DAT\n";
  const auto nothing = [](const TempDir&) {};
  // An unreadable original is a directory standing under its name; a directory named qwktmp.dat
  // blocks the temporary file the rewrite goes through.
  const std::vector<Case> cases = {
      {"CONTROL.DAT gone", [](const TempDir& d) { fs::remove(d.file("CONTROL.DAT")); },
       working + "\t\tNastygram: Unable to Open Original CONTROL.DAT\n"},
      {"CONTROL.DAT unreadable", [](const TempDir& d) {
         fs::remove(d.file("CONTROL.DAT"));
         fs::create_directory(d.file("CONTROL.DAT"));
       },
       working + "\t\tNastygram: Unable to Open Original CONTROL.DAT\n"},
      {"temporary file cannot be made",
       [](const TempDir& d) { fs::create_directory(d.file("qwktmp.dat")); }, noControl},
      // The index is larger than CONTROL.DAT: its write fails, CONTROL.DAT is not touched.
      {"index cannot be written", nothing, noIndex, 100, 300},
      // CONTROL.DAT is larger than the index: the index written first is taken back.
      {"CONTROL.DAT cannot be written after the index", nothing, noControl, 1, 100},
  };
  for (const Case& c : cases) {
    TempDir d;
    loadIn(d, originalControl);
    c.damage(d);
    testing::internal::CaptureStdout();
    {
      // The limit holds only while FileSizeLimit is in scope. 100 matches make a 500-byte index,
      // past the 300-byte limit; one match makes a 5-byte index under the 100-byte limit, but the
      // rewritten CONTROL.DAT is larger.
      FileSizeLimit limit(c.fileSizeLimit);
      createConference(std::vector<std::uint32_t>(c.matches, 1));
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.transcript) << c.name;
    // The first two cases leave no regular CONTROL.DAT, so only the others are compared byte for
    // byte.
    if (fs::is_regular_file(d.file("CONTROL.DAT"))) {
      EXPECT_EQ(packet::readFile(d.file("CONTROL.DAT")), originalControl) << c.name;
    }
    // The temporary file is gone in every case; the directory planted under its name is not a
    // regular file.
    EXPECT_FALSE(fs::is_regular_file(d.file("qwktmp.dat"))) << c.name;
    EXPECT_FALSE(fs::exists(d.file("003.NDX"))) << c.name;
    // Nothing of the conference is left: not in the table, not marked for re-packing.
    EXPECT_FALSE(isConferenceNameUsed("Paksift1")) << c.name;
    // The entry added during the attempt is withdrawn, so highestIndex is back at 2.
    EXPECT_EQ(conferenceTable.highestIndex, 2) << c.name;
    EXPECT_EQ(packetChanged, 0) << c.name;
  }
}

TEST_F(NewConferenceTest, RefusesTheConferenceWhenTheTableIsFull) {
  // Count 2000 and 2001 pairs, numbers 0 to 2000, fill every slot of the table.
  std::string control = "B\r\n\r\n\r\n\r\n1,ID\r\n\r\n\r\n\r\n\r\n\r\n2000\r\n";
  for (int i = 0; i <= 2000; ++i) control += std::to_string(i) + "\r\nC" + std::to_string(i) + "\r\n";
  loadControl(control);
  // The refusal comes before any file is touched: CONTROL.DAT is unchanged and no index appears.
  EXPECT_EQ(create({1}), "\t\tWorking...\n\t\tNastygram: Too many conferences!\n");
  EXPECT_EQ(packet::readFile(dir.file("CONTROL.DAT")), control);
  EXPECT_EQ(files(), std::vector<std::string>{"CONTROL.DAT"});
  EXPECT_EQ(conferenceTable.highestIndex, 2000);
}

// On screen: the question first; the output method returns to Screen either way.
TEST_F(NewConferenceTest, InteractiveRunAsksFirst) {
  // A 25-row scripted terminal with the settings panel set up, since the question and the closing
  // message are drawn on screen.
  kit::ScriptedTerminal terminal{25};
  kit::videoInit(terminal);
  setDefaultSettings();
  resetSettingsPanel();
  resetStatusWindows();
  batchMode = 0;
  loadControl(originalControl);
  // n, Esc and Enter each decline: nothing is written, the method returns to Screen, the panel is
  // redrawn and is the only window left, and the single key is consumed.
  for (kit::KeyCode answer : {kit::keyForChar('n'), kit::keys::Esc, kit::keys::Enter}) {
    searchSettings.outputMethod = OutputNewConference;
    terminal.pushKey(answer);
    createConference(std::vector<std::uint32_t>{1});
    EXPECT_EQ(packet::readFile(dir.file("CONTROL.DAT")), originalControl);
    EXPECT_EQ(files(), std::vector<std::string>{"CONTROL.DAT"});
    EXPECT_EQ(packetChanged, 0);
    EXPECT_EQ(searchSettings.outputMethod, OutputScreen);
    EXPECT_NE(kit::rowText(4).find("[Current Search Settings]"), std::string::npos);
    EXPECT_EQ(kit::windowCount(), 1);  // only the panel
    EXPECT_EQ(terminal.pending(), 0u);
  }
  searchSettings.outputMethod = OutputNewConference;
  terminal.pushKeys({kit::keyForChar('y'), kit::keys::Space});  // yes, then the message's key
  createConference(std::vector<std::uint32_t>{1});
  EXPECT_EQ(terminal.pending(), 0u);
  // With yes, the same rewrite and index as in batch mode result, and the method still returns to
  // Screen.
  EXPECT_EQ(packet::readFile(dir.file("CONTROL.DAT")), expectedControl);
  EXPECT_EQ(packet::readFile(dir.file("003.NDX")), bytes({0x00, 0x00, 0x00, 0x82, 0x03}));
  EXPECT_EQ(packetChanged, 1);
  EXPECT_EQ(searchSettings.outputMethod, OutputScreen);
  EXPECT_EQ(kit::windowCount(), 1);
  kit::videoShutdown();
}

}  // namespace
