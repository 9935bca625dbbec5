/*
 * Drives the input-packet menu through queued keys and checks what it leaves in the shared
 * settings and state: which packet is current, what sits in the relative scanwork folder, and
 * which pop-ups appeared. The fixture builds DEMO.QWK before each test by writing QWK files with
 * the packet builder and zipping them, and points the archiver and unarchiver settings at helper
 * programs from the build folder. Each F1 in a key queue records a screen shot, so a pop-up is
 * usually closed with the pair F1, Enter, and popups() pulls the pop-up texts out of those shots
 * in order. Tests change programSettings, searchSettings, inputPacket, unpackedPacket and
 * packetChanged directly, and TearDown removes scanwork when a test left it behind.
 */
#include "paksift/packets/packet_menu.h"

#include <cstdlib>
#include <filesystem>

#include "frame/screen_fixture.h"
#include "paksift/packets/archiver.h"
#include "support/packet_builder.h"
#include "support/temp_dir.h"

using namespace common;
using namespace paksift::packets;
using namespace paksift::state;

namespace {

namespace fs = std::filesystem;
using kit::keys::Down;
using kit::keys::Enter;
using kit::keys::Esc;
using kit::keys::F1;

// The environment variable wins only when it is set and non-empty; otherwise the compile-time
// PAKSIFT_BUILD_DIR is used, so with the variable set to "/tmp/b" the name "x" becomes "/tmp/b/x".
std::string builtProgram(const char* name) {
  const char* dir = std::getenv("PAKSIFT_BUILD_DIR");
  return std::string(dir && *dir ? dir : PAKSIFT_BUILD_DIR) + "/" + name;
}

// A work folder (entered) with a packet folder holding DEMO.QWK with two conferences.
class PacketMenu : public ScreenTest {
 protected:
  // The class comment calls this folder entered, and the tests rely on that: relative paths such
  // as "scanwork" and "scanwork-kept1" are checked without a prefix.
  TempDir work{true};
  // The tests append file names straight to this value ("DEMO.QWK", "BAD.QWK"), so subdir must
  // hand back a path that ends with a separator.
  std::string packets = work.subdir("in");
  std::string packetPath;

  void SetUp() override {
    ScreenTest::SetUp();
    // Without this, F1 in a queue records nothing and popups() stays empty.
    recordShotsOnF1();
    programSettings.unarchiverName = builtProgram("pkunzip");
    programSettings.archiverName = builtProgram("pkzip");
    programSettings.inputDirectory = packets;
    packet::Packet p;
    p.conferences = {{0, "Main Board"}, {1, "Fishing"}};
    p.messages.resize(1);
    p.messages[0].lines = {"hello"};
    const std::string files = work.subdir("src");
    packet::writeQwk(p, files);
    packetPath = packets + "DEMO.QWK";
    packet::zipDirectory(files, packetPath);
  }
  void TearDown() override {
    // Only tests that unpacked something leave scanwork, so the check keeps cleanup from running
    // on a missing folder.
    if (fs::exists("scanwork")) cleanWorkDir();
    ScreenTest::TearDown();
  }
  // The pop-up texts of the shots, in order.
  std::vector<std::string> popups() const {
    // Shots with no pop-up are skipped, so an index into the result counts pop-ups, not shots.
    std::vector<std::string> texts;
    for (const auto& shot : shots)
      if (!popupIn(shot).empty()) texts.push_back(popupIn(shot));
    return texts;
  }
};

// Entries of the packet folder: ../ DEMO.QWK
TEST_F(PacketMenu, PickingAPacketUnpacksItAndLoadsItsConferences) {
  // The list opens on "../", so one Down reaches DEMO.QWK.
  terminal.pushKeys({Down, Enter});
  pickPacket();
  EXPECT_EQ(inputPacket, packetPath);
  // unpackedPacket records which packet scanwork holds, and the second pick below compares against
  // it.
  EXPECT_EQ(unpackedPacket, packetPath);
  EXPECT_TRUE(fs::exists("scanwork/MESSAGES.DAT"));
  EXPECT_EQ(conferenceNames(), (std::vector<std::string>{"Main Board", "Fishing"}));

  // The same packet again: nothing is unpacked (the work folder keeps what it holds).
  packet::writeFile("scanwork/marker", "x");
  terminal.pushKeys({Down, Enter});
  pickPacket();
  EXPECT_TRUE(fs::exists("scanwork/marker"));
  EXPECT_TRUE(popups().empty());
}

TEST_F(PacketMenu, FailingUnarchiverLeavesThePacketAsItWas) {
  // The text begins with the zip signature but is no archive, so the unarchiver runs and fails
  // instead of the file being passed over.
  const std::string damaged = "PK\x03\x04 this is not really a zip archive";
  packet::writeFile(packets + "BAD.QWK", damaged);
  // A non-empty start value shows that the failure clears the current packet rather than leaving
  // it alone.
  inputPacket = "old";
  // BAD.QWK sorts before DEMO.QWK, so one Down picks it; F1, Enter records and closes the error
  // pop-up.
  terminal.pushKeys({Down, Enter, F1, Enter});
  pickPacket();
  ASSERT_EQ(popups().size(), 1u);
  // The exit code depends on the unarchiver, so only the prefix is checked (rfind at 0 is a
  // starts-with test), and the message for code 0 is excluded.
  EXPECT_EQ(popups()[0].rfind("Unarchiver Error ", 0), 0u) << popups()[0];
  EXPECT_NE(popups()[0], "Unarchiver Error 0!");
  EXPECT_EQ(inputPacket, "");
  EXPECT_EQ(unpackedPacket, "xxx");
  EXPECT_EQ(packet::readFile(packets + "BAD.QWK"), damaged);
}

// The changes are moved aside (and the user told where) before the next packet is
// unpacked, so nothing is lost and the new packet can be worked on.
TEST_F(PacketMenu, ChangedPacketThatCannotBePackedBackIsKeptAside) {
  terminal.pushKeys({Down, Enter});
  pickPacket();
  packet::writeFile(packets + "OTHER.QWK", packet::readFile(packetPath));
  packet::writeFile("scanwork/003.NDX", "changed");
  // Marking the packet changed makes the next pick try to pack scanwork back into DEMO.QWK first,
  // and /bin/false exits with 1, which gives the "Archiver Error 1!" pop-up.
  packetChanged = 1;
  programSettings.archiverName = "/bin/false";
  // ../ DEMO.QWK OTHER.QWK
  terminal.pushKeys({Down, Down, Enter, F1, Enter, F1, Enter});
  // Two pop-ups follow the pick, the archiver error and then the kept-aside notice, and each is
  // recorded and closed.
  pickPacket();
  EXPECT_EQ(popups(), (std::vector<std::string>{"Archiver Error 1!", "Changes kept in ./scanwork-kept1"}));
  EXPECT_EQ(inputPacket, packets + "OTHER.QWK");
  EXPECT_EQ(packetChanged, 0);
  EXPECT_EQ(packet::readFile("scanwork-kept1/003.NDX"), "changed");
  EXPECT_TRUE(fs::exists("scanwork/MESSAGES.DAT"));
  // The new packet's files are present and the changed index file is gone, so scanwork holds only
  // what OTHER.QWK unpacked.
  EXPECT_FALSE(fs::exists("scanwork/003.NDX"));
}

// Picked again after another program replaced it (a mail downloader fetched the next
// packet under the same name), the packet is unpacked again; changes made to the old
// one are kept aside first, never packed over the new file.
TEST_F(PacketMenu, APacketReplacedOnDiskIsUnpackedAgain) {
  // The replacement packet's files are written once; every round zips them over DEMO.QWK again.
  packet::Packet next;
  next.messages.resize(1);
  next.messages[0].lines = {"the next packet"};
  const std::string nextFiles = work.subdir("next");
  packet::writeQwk(next, nextFiles);
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "with changes" : "unchanged");
    // Shots are cleared so popups() sees only this round's pop-ups.
    shots.clear();
    terminal.pushKeys({Down, Enter});
    pickPacket();
    if (changed) {
      packet::writeFile("scanwork/003.NDX", "changed");
      packetChanged = 1;
    }
    // Written beside it and renamed over it, as downloaders do.
    packet::zipDirectory(nextFiles, packets + "NEXT.TMP");
    // The name stays the same, so the menu has to notice the replacement from the file itself, not
    // from its name.
    fs::rename(packets + "NEXT.TMP", packetPath);
    const std::string replaced = packet::readFile(packetPath);
    // With changes, two pop-ups: each is recorded (F1) and closed.
    if (changed)
      terminal.pushKeys({Down, Enter, F1, Enter, F1, Enter});
    else
      terminal.pushKeys({Down, Enter});
    pickPacket();
    // No key is left over, so in the changed round both pop-ups really appeared and used their F1,
    // Enter pairs.
    EXPECT_EQ(terminal.pending(), 0u);
    EXPECT_NE(packet::readFile("scanwork/MESSAGES.DAT").find("the next packet"), std::string::npos);
    // The replaced file still has its new bytes, so the old changes were not packed over it.
    EXPECT_EQ(packet::readFile(packetPath), replaced);
    if (changed) {
      EXPECT_EQ(popups(), (std::vector<std::string>{packetPath + " has changed since it was unpacked!",
                                                    "Changes kept in ./scanwork-kept1"}));
      EXPECT_EQ(packet::readFile("scanwork-kept1/003.NDX"), "changed");
      EXPECT_EQ(packetChanged, 0);
    } else {
      EXPECT_TRUE(popups().empty());
    }
    // The next round starts from the original packet.
    packet::zipDirectory(work.path + "/src/", packets + "ORIG.TMP");
    fs::rename(packets + "ORIG.TMP", packetPath);
  }
}

// The src folder holds only the loose files writeQwk made, so neither kind of packet is found
// there, and the only keys needed are F1, Enter to record and close the pop-up.
TEST_F(PacketMenu, NoPacketsInTheDirectory) {
  struct Case {
    std::int16_t kind;
    const char* text;
  };
  for (const Case& c : {Case{PacketQwk, "No \"*.QWK\" Files Found!"}, Case{PacketRep, "No \"*.REP\" Files Found!"}}) {
    shots.clear();
    searchSettings.packetKind = c.kind;
    programSettings.inputDirectory = work.file("src");
    terminal.pushKeys({F1, Enter});
    pickPacket();
    EXPECT_EQ(popups(), (std::vector<std::string>{c.text}));
    EXPECT_EQ(inputPacket, "");
  }
}

// Each case starts from work.path in the field: F1 records the entry window, 80 Deletes clear it,
// the typed text replaces it, Enter accepts, and F1, Enter records and closes any pop-up. A
// trailing slash is dropped ("src/" gives "src"), a missing folder or a file is refused and the
// setting stays work.path, and "/" is kept as it is.
TEST_F(PacketMenu, SourceDirectoryEntry) {
  struct Case {
    const char* name;
    std::string typed;  // replaces the start text
    std::string directory;
    std::vector<std::string> popups;
  };
  const Case cases[] = {
      {"directory with a trailing slash", work.file("src") + "/", work.file("src"),
       {"No \"*.QWK\" Files Found!"}},
      {"missing", work.file("nowhere"), work.path, {"That directory does not exist!"}},
      {"a file", packetPath, work.path, {"That directory does not exist!"}},
      {"the root", "/", "/", {"No \"*.QWK\" Files Found!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shots.clear();
    programSettings.inputDirectory = work.path;
    // Clear the field (Delete at the start, as often as it is long), type, look, accept.
    terminal.pushKey(F1);
    for (std::size_t i = 0; i < 80; ++i) terminal.pushKey(kit::keys::Delete);
    terminal.pushText(c.typed);
    terminal.pushKeys({Enter, F1, Enter});
    enterSourceDirectory();
    EXPECT_EQ(programSettings.inputDirectory, c.directory);
    EXPECT_EQ(popups(), c.popups);
    // F1 is queued first, so shots[0] is the entry window before any editing.
    ASSERT_GE(shots.size(), 1u);
    const kit::ScreenImage& entry = shots[0];
    EXPECT_EQ(cellIn(entry, 3, 8).ch, 0xD5);
    EXPECT_EQ(cellIn(entry, 5, 67).ch, 0xBE);
    EXPECT_EQ(cellIn(entry, 3, 8).attr, colorOf(MiscInputBorder));
    EXPECT_NE(textIn(entry, 3, 8, 60).find("\xB5Source Directory for QWK/REP Files:\xC6"), std::string::npos);
    EXPECT_EQ(textIn(entry, 4, 11, 56), work.path);
    // All windows are closed again once the entry returns.
    EXPECT_EQ(kit::windowCount(), 0);
  }
}

// subdir leaves a trailing separator, which the substr removes; the path is the work folder plus
// 40 'd', a separator and 30 'e', well over 65 characters, and Enter without editing must keep it
// whole, not cut to what the field shows.
TEST_F(PacketMenu, UnchangedLongDirectoryIsKeptWhole) {
  const std::string deep = work.subdir(std::string(40, 'd') + "/" + std::string(30, 'e'));
  programSettings.inputDirectory = deep.substr(0, deep.size() - 1);
  ASSERT_GT(programSettings.inputDirectory.size(), 65u);
  terminal.pushKeys({Enter, F1, Enter});
  enterSourceDirectory();
  EXPECT_EQ(programSettings.inputDirectory, deep.substr(0, deep.size() - 1));
}

TEST_F(PacketMenu, AFolderOf105CharactersIsListedWhole) {
  std::string deep = work.path + "/d";
  while (deep.size() < 105) deep += deep.size() % 20 == 0 && deep.back() != '/' ? '/' : 'f';
  ASSERT_EQ(deep.size(), 105u);
  fs::create_directories(deep);
  fs::copy_file(packetPath, deep + "/DEEP.QWK");
  programSettings.inputDirectory = deep;
  // Enter on the default, the packet below "../", and the list was of the deep folder.
  terminal.pushKeys({Enter, F1, Down, Enter});
  enterSourceDirectory();
  EXPECT_EQ(popups(), std::vector<std::string>{});
  EXPECT_EQ(programSettings.inputDirectory, deep);
  EXPECT_EQ(inputPacket, deep + "/DEEP.QWK");
  // The panel keeps its labels and frame: the path loses its start to "...".
  showSettingsPanel();
  // The field is 54 wide from column 16: 5 spaces, "...", the last 37 characters of the folder and
  // the 9 of "/DEEP.QWK" add up to 54, so the text ends right before the frame at column 70.
  EXPECT_EQ(textAt(6, 16, 54), "     ..." + deep.substr(deep.size() - 37) + "/DEEP.QWK");
  EXPECT_EQ(kit::cellAt(6, 70).ch, 0xB3);
  EXPECT_EQ(textAt(5, 16, 20), " Current Input File:");
}

// F1 records the window before editing, and a single Enter accepts afterwards. End then Backspace
// drops the last character ("PKZIP.EXE" gives "PKZIP.EX"); a typed character at the start
// overwrites rather than inserts ("PKUNZIP.EXE" gives "xKUNZIP.EXE"); and the name not being
// edited never changes.
TEST_F(PacketMenu, ArchiverNames) {
  struct Case {
    bool unarchiver;
    std::vector<std::uint16_t> keys;
    std::string archiver, unarchiverName;
  };
  const std::uint16_t end = kit::keys::End;
  const Case cases[] = {
      {false, {F1, end, kit::keys::Backspace}, "PKZIP.EX", "PKUNZIP.EXE"},
      {true, {F1, kit::keyForChar('x')}, "PKZIP.EXE", "xKUNZIP.EXE"},
  };
  for (const Case& c : cases) {
    shots.clear();
    programSettings.archiverName = "PKZIP.EXE";
    programSettings.unarchiverName = "PKUNZIP.EXE";
    for (auto key : c.keys) terminal.pushKey(key);
    terminal.pushKey(Enter);
    enterArchiverName(c.unarchiver);
    EXPECT_EQ(programSettings.archiverName, c.archiver);
    EXPECT_EQ(programSettings.unarchiverName, c.unarchiverName);
    // Each case holds exactly one F1, so exactly one shot is expected.
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(textIn(shots[0], 1, 0), c.unarchiver ? " Enter the name of the file to un-archive QWK packets:"
                                                    : " Enter the name of the file to archive QWK packets:");
    EXPECT_EQ(cellIn(shots[0], 1, 0).attr, colorOf(MainHelpText));
    EXPECT_EQ(cellIn(shots[0], 5, 7).attr, colorOf(ArcnameBorder));
    EXPECT_NE(textIn(shots[0], 5, 7, 26).find(c.unarchiver ? "Unarchiver" : "Archiver"), std::string::npos);
    EXPECT_EQ(textIn(shots[0], 6, 14, 12), c.unarchiver ? "PKUNZIP.EXE" : "PKZIP.EXE");
  }
  // Esc keeps the name.
  terminal.pushKeys({kit::keyForChar('q'), Esc});
  // The typed 'q' is dropped together with the edit, and the window is closed.
  enterArchiverName(false);
  EXPECT_EQ(programSettings.archiverName, "PKZIP.EXE");
  EXPECT_EQ(kit::windowCount(), 0);
}

TEST_F(PacketMenu, PulldownLooksAndPanelFollows) {
  // F1 records the open pulldown and Esc leaves it without choosing anything.
  terminal.pushKeys({F1, Esc});
  inputPacketMenu();
  ASSERT_EQ(shots.size(), 1u);
  const kit::ScreenImage& shot = shots[0];
  EXPECT_EQ(cellIn(shot, 1, 2).ch, 0xD5);
  EXPECT_EQ(cellIn(shot, 5, 23).ch, 0xBE);
  EXPECT_EQ(textIn(shot, 2, 4, 19), "Select File");
  EXPECT_EQ(cellIn(shot, 2, 3).attr, colorOf(PulldownSelectBar));
  EXPECT_EQ(textIn(shot, 3, 4, 19), "Archiver");
  EXPECT_EQ(cellIn(shot, 3, 4).attr, colorOf(PulldownSelectChar));
  EXPECT_EQ(textIn(shot, 4, 4, 19), "De-Archiver");
  // The settings panel line is still on screen below the pulldown.
  EXPECT_EQ(textAt(5, 16, 20), " Current Input File:");
}

}  // namespace
