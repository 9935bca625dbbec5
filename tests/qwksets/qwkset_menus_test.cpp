/*
 * Tests for the save, recall and delete QwkSet menus and their pull-down. Each test queues keys on
 * the scripted terminal before calling the menu function, then checks the records in PAKSIFT.SET,
 * the search settings, and the screens recorded in shots when F1 was pressed. The fixture points
 * PAKSIFT_HOME at a new temporary folder, so every test gets its own empty settings file.
 * writeSets builds a file straight from searchSettings, without going through the menus.
 * descriptions() and popups() read the results back from the file and from the recorded screens.
 */
#include "paksift/qwksets/qwkset_menus.h"

#include <filesystem>

#include "frame/screen_fixture.h"
#include "paksift/qwksets/qwkset_file.h"
#include "support/packet_builder.h"
#include "support/temp_dir.h"
#include "support/test_env.h"

using namespace common;
using namespace paksift::packets;
using namespace paksift::qwksets;
using namespace paksift::state;

namespace {

namespace fs = std::filesystem;
using kit::keys::Down;
using kit::keys::Enter;
using kit::keys::Esc;
using kit::keys::F1;

// Casts through an unsigned byte so a char above 127 is not sign-extended before kit::keyForChar
// turns it into a queued key code.
std::uint16_t key(char ch) { return kit::keyForChar(static_cast<std::uint8_t>(ch)); }

// PAKSIFT.SET in a settings folder of the test's own.
class QwkSetMenus : public ScreenTest {
 protected:
  // Declared before homeEnv, so the folder exists when the variable is set. Members are destroyed
  // in reverse order, so the variable is restored before the folder is removed.
  TempDir home;
  EnvGuard homeEnv{"PAKSIFT_HOME", home.path};
  std::string path;

  void SetUp() override {
    ScreenTest::SetUp();
    recordShotsOnF1();
    // The assertion ties every later read and write to the temporary folder rather than to
    // whatever folder the environment named before.
    path = qwkSetPath();
    ASSERT_EQ(path, home.file("PAKSIFT.SET"));
  }
  // Sets named by their first search string, each with its own output method.
  void writeSets(const std::vector<std::string>& names) {
    std::string bytes;
    // makeQwkSetRecord takes its fields from the global searchSettings, so each name and output
    // method is set before its record is built. With i % 4, the names "one", "two", "three" get
    // methods 0, 1, 2; the recall test relies on "two" bringing back 1.
    for (std::size_t i = 0; i < names.size(); ++i) {
      searchSettings.searchString1 = names[i];
      searchSettings.outputMethod = static_cast<std::int16_t>(i % 4);
      const QwkSetRecord record = makeQwkSetRecord(padDescription(names[i]));
      bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    packet::writeFile(path, bytes);
    // Puts the settings back to their defaults, so a test starts from a clean state and not from
    // the values of the last set written.
    resetSearchSettings();
  }
  std::vector<std::string> descriptions() const {
    std::vector<std::string> out;
    // A missing or unreadable file gives an empty optional and so an empty list. Trailing pad
    // blanks are trimmed, so tests can compare plain names.
    if (auto records = readQwkSets(path))
      for (const auto& r : *records) out.emplace_back(trimRight(recordDescription(r)));
    return out;
  }
  std::vector<std::string> popups() const {
    std::vector<std::string> texts;
    // Keeps shot order, so the popups appear in the order the menus raised them.
    for (const auto& shot : shots)
      if (!popupIn(shot).empty()) texts.push_back(popupIn(shot));
    return texts;
  }
};

TEST_F(QwkSetMenus, SaveStoresTheDescriptionPadded) {
  struct Case {
    std::string typed, stored;
  };
  // The description is padded with blanks to 25 characters when shorter and trimmed of trailing
  // blanks when longer. For example, 30 x's plus 3 blanks are stored as the 30 x's with no
  // padding. A repeated description adds a second record rather than replacing the first.
  const Case cases[] = {
      {"", std::string(25, ' ')},
      {"abc", "abc" + std::string(22, ' ')},
      {std::string(30, 'x') + "   ", std::string(30, 'x')},
      {std::string(65, 'y'), std::string(65, 'y')},
      {"abc", "abc" + std::string(22, ' ')},  // the same again: a second record
  };
  searchSettings.searchString1 = "rain";
  // Each round types the text, takes a shot with F1 and accepts with Enter. Each save appends one
  // record, so the record count equals the case count.
  for (const Case& c : cases) {
    terminal.pushText(c.typed);
    terminal.pushKeys({F1, Enter});
    saveQwkSet();
  }
  const auto records = readQwkSets(path);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), std::size(cases));
  for (std::size_t i = 0; i < records->size(); ++i) {
    EXPECT_EQ(recordDescription((*records)[i]), cases[i].stored);
    EXPECT_EQ(recordWord((*records)[i], qwkset::alwaysOne), 1);
  }
  // The window shows all 65 characters of the field.
  const kit::ScreenImage& shot = shots.at(3);
  EXPECT_EQ(cellIn(shot, 3, 8).ch, 0xD5);
  EXPECT_EQ(cellIn(shot, 5, 78).ch, 0xBE);
  EXPECT_EQ(cellIn(shot, 3, 8).attr, colorOf(MiscInputBorder));
  EXPECT_NE(textIn(shot, 3, 8, 71).find("\xB5" "Enter Description for this QwkSet:\xC6"), std::string::npos);
  EXPECT_EQ(textIn(shot, 4, 11, 65), std::string(65, 'y'));
  EXPECT_EQ(cellIn(shot, 4, 11).attr, colorOf(MiscInputText));
}

TEST_F(QwkSetMenus, SaveRefusals) {
  // With no search string the refusal comes first. F1 captures its popup and Enter dismisses it.
  terminal.pushKeys({F1, Enter});
  saveQwkSet();
  EXPECT_EQ(popups(), (std::vector<std::string>{"You must define a search string!"}));
  searchSettings.searchString1 = "rain";
  // Esc at the description prompt cancels the save after a character was typed, and no file is
  // created.
  terminal.pushKeys({key('a'), Esc});
  saveQwkSet();
  EXPECT_FALSE(fs::exists(path));

  // A settings folder that cannot be made: the write is reported, nothing else changes.
  shots.clear();
  packet::writeFile(home.file("file"), "x");
  // Points the settings folder below a plain file, so the folder cannot be made. This guard
  // overrides the fixture's until the end of the test. The keys accept an empty description, then
  // take a shot of the resulting popup and dismiss it.
  EnvGuard blocked("PAKSIFT_HOME", home.file("file/below"));
  terminal.pushKeys({Enter, F1, Enter});
  saveQwkSet();
  EXPECT_EQ(popups(), (std::vector<std::string>{"Unable to write PAKSIFT.SET!"}));
}

TEST_F(QwkSetMenus, RecallCopiesTheChosenSet) {
  writeSets({"one", "two", "three"});
  searchSettings.searchString1 = "current";
  // Down moves the bar from the first set to the second before F1 takes the shot and Enter picks
  // it. The recalled set replaces both the search string and the output method.
  terminal.pushKeys({Down, F1, Enter});
  recallQwkSet();
  EXPECT_EQ(searchSettings.searchString1, "two");
  EXPECT_EQ(searchSettings.outputMethod, 1);
  const kit::ScreenImage& shot = shots.at(0);
  EXPECT_EQ(cellIn(shot, 8, 16).ch, 0xDA);
  EXPECT_EQ(cellIn(shot, 12, 16).ch, 0xC0);  // three sets: bottom border at row 3 + 9
  EXPECT_EQ(cellIn(shot, 8, 16).attr, colorOf(StringInputBorder));
  EXPECT_NE(textIn(shot, 8, 16).find("[QwkSet Descriptions]"), std::string::npos);
  EXPECT_EQ(textIn(shot, 10, 17, 25), "two");
  EXPECT_EQ(cellIn(shot, 10, 17).attr, colorOf(StringInputSelectBar));
  // Row 9 holds "one" in plain text colour, while row 10 holds "two" under the bar. The list shows
  // one set per row from row 9.
  EXPECT_EQ(cellIn(shot, 9, 17).attr, colorOf(StringInputText));

  // Esc leaves everything as it was.
  terminal.pushKey(Esc);
  recallQwkSet();
  EXPECT_EQ(searchSettings.searchString1, "two");
}

TEST_F(QwkSetMenus, RecallUnderBypassNamesThePacketOfTheKind) {
  // The record is written while packetKind is PacketRep, so the recalled set is a reply set. Under
  // bypassUnpack, recall renames the input packet as packetId plus ".MSG", replacing MESSAGES.DAT.
  bypassUnpack = 1;
  conferenceTable.packetId = "DEMO";
  searchSettings.searchString1 = "x";
  searchSettings.packetKind = PacketRep;
  // One whole 393-byte record, so the list has a single entry and Enter picks it.
  packet::writeFile(path, std::string(reinterpret_cast<const char*>(makeQwkSetRecord("reply set").data()), 393));
  inputPacket = "MESSAGES.DAT";
  terminal.pushKey(Enter);
  recallQwkSet();
  EXPECT_EQ(inputPacket, "DEMO.MSG");
}

TEST_F(QwkSetMenus, NoSetsToList) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
  };
  // 392 bytes is one short of a record, so the file reads as empty, just as a missing file does.
  const Case cases[] = {{"no file", std::nullopt}, {"only a part of a record", std::string(392, 'a')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shots.clear();
    if (c.file) packet::writeFile(path, *c.file);
    // Recall and delete each show the same popup. Each F1 captures it and each Enter dismisses it,
    // so every case yields two popups.
    terminal.pushKeys({F1, Enter, F1, Enter});
    recallQwkSet();
    deleteQwkSet();
    EXPECT_EQ(popups(), (std::vector<std::string>(2, "There are no QwkSets defined!")));
  }
}

TEST_F(QwkSetMenus, EverySetOfALongFileIsListedRecalledAndDeleted) {
  std::vector<std::string> names;
  for (int i = 0; i < 600; ++i) names.push_back("set " + std::to_string(i));
  writeSets(names);
  // 600 sets are more than a page holds; End jumps to the last one. No popup may appear, so a long
  // file is not treated as damaged.
  terminal.pushKeys({kit::keys::End, F1, Enter});
  recallQwkSet();
  EXPECT_EQ(popups(), std::vector<std::string>{});
  EXPECT_EQ(searchSettings.searchString1, "set 599");
  // The list reaches down to three rows above the bottom row and scrolls.
  EXPECT_EQ(cellIn(shots.at(0), 21, 16).ch, 0xC0);
  EXPECT_EQ(textIn(shots.at(0), 20, 17, 25), "set 599");

  // End then Up puts the bar on "set 598". After the confirmed delete, the other 599 sets must
  // remain in their order.
  terminal.pushKeys({kit::keys::End, kit::keys::Up, Enter, key('y')});
  deleteQwkSet();
  names.erase(names.begin() + 598);
  EXPECT_EQ(descriptions(), names);
}

TEST_F(QwkSetMenus, APathTooLongForTheRecordIsRefusedNotCut) {
  // One slash plus 79 characters makes an 80-character path, one past the limit of the record's
  // path fields.
  const std::string longPath = "/" + std::string(79, 'p');
  struct Case {
    std::string outputFile, outputDirectory, popup;
  };
  const Case cases[] = {
      {longPath, "/out", "The output file's path is longer than 79 characters!"},
      {"/out/x.txt", longPath, "The output directory is longer than 79 characters!"},
  };
  for (const Case& c : cases) {
    shots.clear();
    searchSettings.searchString1 = "x";
    searchSettings.outputFile = c.outputFile;
    programSettings.outputDirectory = c.outputDirectory;
    // Only F1 and Enter are queued, and the shot holds the popup, so the path is rejected with its
    // own message and no file is written.
    terminal.pushKeys({F1, Enter});
    saveQwkSet();
    EXPECT_EQ(popups(), std::vector<std::string>{c.popup});
    EXPECT_FALSE(fs::exists(path));
  }
  // 79 characters fit.
  searchSettings.outputFile = longPath.substr(0, 79);
  programSettings.outputDirectory = longPath.substr(0, 79);
  // At exactly 79 characters both paths are stored, and the save completes with the typed
  // description.
  terminal.pushText("fits");
  terminal.pushKey(Enter);
  saveQwkSet();
  EXPECT_EQ(descriptions(), std::vector<std::string>{"fits"});
}

TEST_F(QwkSetMenus, DeleteAsksFirst) {
  struct Case {
    std::uint16_t answer;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {key('n'), {"one", "two", "three"}},
      {Enter, {"one", "two", "three"}},
      {Esc, {"one", "two", "three"}},
      {key('Y'), {"one", "three"}},
  };
  for (const Case& c : cases) {
    shots.clear();
    writeSets({"one", "two", "three"});
    // After Down and Enter choose "two", 'x' is neither yes nor no and must not end the question.
    // A pending count of zero shows that every key, including the answer, was read. Only 'y' in
    // either case deletes; 'n', Enter and Esc keep all three sets.
    terminal.pushKeys({Down, Enter, key('x'), F1, c.answer});
    deleteQwkSet();
    EXPECT_EQ(terminal.pending(), 0u);
    EXPECT_EQ(descriptions(), c.left);
  }
  // shots is cleared each round, so this shot comes from the last case. The 61-column field
  // centres "two" after (61 - 3) / 2 = 29 blanks.
  const kit::ScreenImage& shot = shots.at(0);
  EXPECT_EQ(cellIn(shot, 9, 7).ch, 0xD5);
  EXPECT_EQ(cellIn(shot, 15, 69).ch, 0xBE);
  EXPECT_EQ(cellIn(shot, 9, 7).attr, colorOf(VerifyBorder));
  EXPECT_NE(textIn(shot, 9, 7).find("[Delete This QwkSet?]"), std::string::npos);
  EXPECT_EQ(textIn(shot, 11, 8, 61), std::string(29, ' ') + "two");
  EXPECT_EQ(textIn(shot, 14, 29, 18), "Are you Sure? Y/N");
  EXPECT_EQ(cellIn(shot, 14, 29).attr, colorOf(VerifyText) | 0x80);

  // The only set: the file goes.
  writeSets({"only"});
  // Deleting the only set removes the file rather than leaving an empty one.
  terminal.pushKeys({Enter, key('y')});
  deleteQwkSet();
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(QwkSetMenus, DeleteKeepsAFileRewrittenMeanwhile) {
  writeSets({"one", "two", "three"});
  // F2, pressed at the question, stands for another run rewriting the file.
  constexpr kit::KeyCode f2 = 0x3C00;
  // The rewrite keeps three records and changes the one chosen for deletion. The delete therefore
  // refuses because the contents differ, not because the record count changed.
  kit::setHotKey(f2, [this] { writeSets({"other", "two?", "three"}); });
  terminal.pushKeys({Down, Enter, f2, key('y'), F1, Enter});
  deleteQwkSet();
  EXPECT_EQ(popups(), (std::vector<std::string>{"PAKSIFT.SET has changed; nothing deleted!"}));
  EXPECT_EQ(descriptions(), (std::vector<std::string>{"other", "two?", "three"}));
}

TEST_F(QwkSetMenus, PulldownAndPanel) {
  writeSets({"from the set"});
  // F1 takes a shot of the pull-down, 'r' picks Recall by its letter, and Enter picks the only
  // saved set.
  terminal.pushKeys({F1, key('r'), Enter});
  qwkSetsMenu();
  const kit::ScreenImage& shot = shots.at(0);
  EXPECT_EQ(cellIn(shot, 1, 55).ch, 0xD5);
  EXPECT_EQ(cellIn(shot, 5, 74).ch, 0xBE);
  EXPECT_EQ(textIn(shot, 2, 57, 17), "Save Current Set");
  EXPECT_EQ(textIn(shot, 3, 57, 17), "Recall Saved Set");
  EXPECT_EQ(textIn(shot, 4, 57, 17), "Delete Saved Set");
  EXPECT_EQ(cellIn(shot, 2, 56).attr, colorOf(PulldownSelectBar));
  EXPECT_EQ(cellIn(shot, 3, 57).attr, colorOf(PulldownSelectChar));
  EXPECT_EQ(kit::windowCount(), 1);  // the pull-down closed after the recall; the panel shows it
  // After the recall only one window remains open. The panel row shows the recalled description in
  // quotes.
  EXPECT_EQ(textAt(9, 16, 54), "     \"from the set\" [E]");
}

}  // namespace
