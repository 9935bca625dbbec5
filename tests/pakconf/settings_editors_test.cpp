/*
 * Tests the editors that pakconf's options menu opens. Each test queues keys and then calls an
 * editor, which returns once the keys close it; results are read from programSettings, and screen
 * details from F1 snapshots taken while the editor waits. SettingsEditorsTest adds helpers to
 * empty and fill a text field. DirectoryTest adds a temporary current directory holding two
 * subfolders and a known stored input directory.
 */
#include "pakconf/settings_editors.h"

#include <filesystem>

#include "pakconf_fixture.h"

using namespace common;
using namespace pakconf;

namespace {

class SettingsEditorsTest : public PakconfTest {
 protected:
  // Delete what a field shows, from its first position.
  void clearField(int length = 79) {
    terminal.pushKey(kit::keys::Home);
    for (int i = 0; i < length; ++i) terminal.pushKey(kit::keys::Delete);
  }
  void enterText(std::string_view text) {
    clearField();
    type(text);
    terminal.pushKey(kit::keys::Enter);
  }
};

// The cases run in order on shared settings, so Esc must keep the 49 set by the case before it.
TEST_F(SettingsEditorsTest, ScreenSize) {
  struct Case {
    kit::KeyCode key;
    std::int16_t lastRow;
  };
  // The stored value is the last row, one less than the line count: 43 lines give 42, 50 give 49
  // and 25 give 24.
  const Case cases[] = {{key('4'), 42}, {key('5'), 49}, {kit::keys::Esc, 49}, {key('2'), 24}};
  std::vector<std::string> items;
  onF1([&] {
    for (int row = 4; row <= 6; ++row) items.push_back(textAt(row, 23, 13));
  });
  terminal.pushKeys({kit::keys::F1, kit::keys::Esc});
  screenSizeMenu();
  EXPECT_EQ(items, (std::vector<std::string>{"  25 Lines", "  43 Lines", "  50 Lines"}));
  for (const Case& c : cases) {
    terminal.pushKey(c.key);
    screenSizeMenu();
    EXPECT_EQ(programSettings.screenLastRow, c.lastRow);
    // Only the setting changes; pakconf's own terminal keeps its 25 rows.
    EXPECT_EQ(kit::screenRows(), 25);  // pakconf's own screen stays
    EXPECT_EQ(kit::windowCount(), 0);
  }
}

class DirectoryTest : public SettingsEditorsTest {
 protected:
  // Relative paths typed below are resolved against this folder, e.g. "sub" becomes cwd.path +
  // "/sub".
  TempDir cwd{true};
  void SetUp() override {
    SettingsEditorsTest::SetUp();
    cwd.subdir("sub");
    cwd.subdir("with blank");
    // A known value, so a refused entry can be seen to leave it unchanged.
    programSettings.inputDirectory = "/old/input";
  }
};

TEST_F(DirectoryTest, TypedDirectoriesAreCheckedAndStored) {
  struct Case {
    std::string typed, stored, error;
  };
  const std::string here = cwd.path;
  // Relative, dot, dot-dot and trailing-slash forms are all stored as the absolute path without a
  // trailing slash; "/" stays "/".
  const Case cases[] = {
      {here + "/sub/", here + "/sub", ""},
      {"sub", here + "/sub", ""},
      {"./sub/", here + "/sub", ""},
      {"sub/../with blank", here + "/with blank", ""},  // text after a blank is part of the path
      {"/", "/", ""},
      {"Sub", "/old/input", "That directory does not exist!"},  // names are case-sensitive
      {"missing", "/old/input", "That directory does not exist!"},
      {"", "/old/input", "That directory does not exist!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    programSettings.inputDirectory = "/old/input";
    std::string error;
    onF1([&] { error = popupText(); });
    enterText(c.typed);
    // F1 and Enter are queued only when an error box will appear, so pending() of 0 shows that the
    // editor took each key and no more.
    if (!c.error.empty()) terminal.pushKeys({kit::keys::F1, kit::keys::Enter});
    editInputDirectory();
    EXPECT_EQ(programSettings.inputDirectory, c.stored);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(kit::windowCount(), 0);
    EXPECT_EQ(terminal.pending(), 0u);
  }
}

TEST_F(DirectoryTest, EntryWindowAndEscape) {
  std::string title, field;
  kit::Cell fieldCell, shadow;
  onF1([&] {
    title = textAt(11, 8, 60);
    field = textAt(12, 11, 56);
    fieldCell = kit::cellAt(12, 11);
    shadow = kit::cellAt(14, 12);
  });
  programSettings.outputDirectory = "/old/output";
  terminal.pushKeys({kit::keys::F1, kit::keys::Esc});
  editOutputDirectory();
  EXPECT_NE(title.find("\xB5Output Directory for Files:\xC6"), std::string::npos);
  EXPECT_EQ(field, "/old/output");
  EXPECT_EQ(fieldCell, (kit::Cell{'/', colorOf(MiscInputText)}));
  EXPECT_EQ(shadow.attr, colorOf(Shadow));
  EXPECT_EQ(programSettings.outputDirectory, "/old/output");
  // The editor hides the cursor again when it closes.
  EXPECT_FALSE(kit::cursorVisible());
}

// A stored path of 75 or more characters must come back whole after a bare Enter, so the field
// holds it in full.
TEST_F(DirectoryTest, LongStoredPathSurvivesEnter) {
  std::string deep = cwd.path;
  while (deep.size() < 75) deep += "/abcdefghij";
  std::filesystem::create_directories(deep);
  ASSERT_LE(deep.size(), maxDirectoryLength);
  programSettings.inputDirectory = deep;
  terminal.pushKey(kit::keys::Enter);
  editInputDirectory();
  EXPECT_EQ(programSettings.inputDirectory, deep);
}

TEST_F(DirectoryTest, ADirectoryTooLongForTheFileIsRefusedWhole) {
  std::string deep = cwd.path + "/d";
  while (deep.size() < 105) deep += deep.size() % 20 == 0 && deep.back() != '/' ? '/' : 'f';
  std::filesystem::create_directories(deep);
  // Held whole in the field (not cut to a parent that exists), then refused.
  programSettings.inputDirectory = deep;
  std::string error;
  onF1([&] { error = popupText(); });
  // Enter accepts the field, F1 reads the refusal, and Enter closes it; the stored value stays the
  // deep path it started with.
  terminal.pushKeys({kit::keys::Enter, kit::keys::F1, kit::keys::Enter});
  editInputDirectory();
  EXPECT_EQ(error, "That directory is longer than 79 characters!");
  EXPECT_EQ(programSettings.inputDirectory, deep);
}

// 'i' and 'o' each open an entry window that Esc closes; F1 afterwards sees only the menu's own
// window.
TEST_F(DirectoryTest, MenuStaysOpenAfterEachEntry) {
  int windows = 0;
  onF1([&] { windows = kit::windowCount(); });
  terminal.pushKeys({key('i'), kit::keys::Esc, key('o'), kit::keys::Esc, kit::keys::F1, kit::keys::Esc});
  directoryMenu();
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(kit::windowCount(), 0);
}

// Every case runs against both the archiver and the unarchiver editor with the same keys and the
// same starting name.
TEST_F(SettingsEditorsTest, ProgramNames) {
  struct Case {
    std::string start;
    std::vector<kit::KeyCode> keys;
    std::string stored;
  };
  // Home and 15 Deletes empty any name of up to 15 characters before the text is typed.
  auto typed = [](std::string_view text) {
    std::vector<kit::KeyCode> keys = {kit::keys::Home};
    for (int i = 0; i < 15; ++i) keys.push_back(kit::keys::Delete);
    for (char ch : text) keys.push_back(kit::keyForChar(static_cast<std::uint8_t>(ch)));
    keys.push_back(kit::keys::Enter);
    return keys;
  };
  const Case cases[] = {
      {"PKZIP.EXE", typed("zip"), "zip"},               // kept as typed
      {"PKZIP.EXE", typed("arj a -y"), "arj"},          // cut at the first blank
      {"PKZIP.EXE", typed("ABCDEFGHIJKL"), "ABCDEFGHIJKL"},  // twelve characters, no blank
      {"PKZIP.EXE", typed(""), ""},
      {"PKZIP.EXE", typed("a*b?c"), "abc"},             // not a file-name character
      {"PKZIP.EXE", {kit::keys::Esc}, "PKZIP.EXE"},
      {"ABCDEFGHIJKLMNO", {kit::keys::Enter}, "ABCDEFGHIJKLMNO"},  // a longer stored name stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Each pair holds an editor and the settings field it writes.
    for (auto [edit, name] : {std::pair{&editArchiverName, &programSettings.archiverName},
                              std::pair{&editUnarchiverName, &programSettings.unarchiverName}}) {
      *name = c.start;
      for (kit::KeyCode k : c.keys) terminal.pushKey(k);
      edit();
      EXPECT_EQ(*name, c.stored);
    }
  }
}

TEST_F(SettingsEditorsTest, ProgramNameWindow) {
  std::string top, field;
  onF1([&] {
    top = textAt(5, 7, 26);
    field = textAt(6, 14, 12);
  });
  terminal.pushKeys({kit::keys::F1, kit::keys::Esc});
  editUnarchiverName();
  EXPECT_EQ(top, "\xD5\xCD\xCD\xCD\xCD\xCD\xCD\xCDUnarchiver\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB8");
  // The field shows the default unarchiver name that SetUp's setDefaultSettings() stored.
  EXPECT_EQ(field, "PKUNZIP.EXE");
}

TEST_F(SettingsEditorsTest, PresetsCloseUpAndReopenInOrder) {
  terminal.pushKeys({kit::keys::Down});
  type("  two  ");
  terminal.pushKeys({kit::keys::Down, kit::keys::Down, kit::keys::Down});
  type("five");
  terminal.pushKey(kit::keys::F10);  // accepts from any line, as Ctrl-Enter does
  editPresetStrings();
  EXPECT_EQ(programSettings.searchStringList[1], "two");
  EXPECT_EQ(programSettings.searchStringList[2], "five");
  EXPECT_EQ(programSettings.searchStringList[3], "");
  // Two filled lines give a count of 3, one more than the lines kept.
  EXPECT_EQ(programSettings.searchStringCount, 3);

  std::vector<std::string> lines;
  std::string title, bottom;
  kit::Cell editing, other;
  onF1([&] {
    for (int row = 3; row <= 5; ++row) lines.push_back(textAt(row, 25, 48));
    title = textAt(2, 22, 54);
    bottom = textAt(12, 32, 33);
    editing = kit::cellAt(3, 25);
    other = kit::cellAt(4, 25);
  });
  terminal.pushKeys({kit::keys::F1, kit::keys::Esc});
  editPresetStrings();
  EXPECT_EQ(lines, (std::vector<std::string>{"two", "five", ""}));
  EXPECT_NE(title.find("\xB5 Preset Search Strings \xC6"), std::string::npos);
  EXPECT_EQ(bottom, "[F10 or Ctrl-Enter When Finished]");
  EXPECT_EQ(editing, (kit::Cell{'t', colorOf(StringInputSelectBar)}));
  EXPECT_EQ(other, (kit::Cell{'f', colorOf(StringInputText)}));
  EXPECT_EQ(programSettings.searchStringCount, 3);
}

TEST_F(SettingsEditorsTest, PresetLimits) {
  const std::string longest(48, 'w');
  type(longest);
  // A full 48-character line is kept whole; the raw codes are Tab, Ctrl-L and one more, as the
  // existing comment says.
  terminal.pushKeys({kit::keys::Down, 0x0F09, 0x260C, 0x0E08});  // Tab moves on; Ctrl-L is refused
  // A tab inside typed text moves on to the next line in the same way as the Tab key, splitting
  // "a" from "b".
  type("a\tb");                                 // the tab moves on, too
  terminal.pushKey(kit::keys::CtrlEnter);
  editPresetStrings();
  EXPECT_EQ(programSettings.searchStringList[1], longest);
  EXPECT_EQ(programSettings.searchStringList[2], "a");
  EXPECT_EQ(programSettings.searchStringList[3], "b");
  // Three filled lines, so the count is 4.
  EXPECT_EQ(programSettings.searchStringCount, 4);
  // Nine filled lines give the count 10; Esc keeps them all.
  setDefaultSettings();
  for (int i = 1; i <= 9; ++i) {
    type(std::to_string(i));
    terminal.pushKey(kit::keys::Enter);
  }
  editPresetStrings();
  EXPECT_EQ(programSettings.searchStringCount, 10);
  EXPECT_EQ(programSettings.searchStringList[9], "9");
  terminal.pushKeys({key('z'), kit::keys::Esc});
  editPresetStrings();
  EXPECT_EQ(programSettings.searchStringList[1], "1");
}

// The recording speaker logs each sound as a line of text; each case clears the log and then
// checks the number of entries and the first and last ones.
TEST_F(SettingsEditorsTest, BeepLevelsSoundTheirSample) {
  struct Case {
    kit::KeyCode key;
    std::int16_t level;
    std::size_t sounds;
    std::string first, last;
  };
  const std::size_t sweep = 2 * 3500 * 5 + 1 + 7;
  const Case cases[] = {
      {key('n'), 0, 0, "", ""},
      {key('p'), 1, 1, "bell", "bell"},
      {key('m'), 2, 3, "tone 20000 8", "tone 20000 8"},
      {key('c'), 3, sweep, "freq 500", "tone 4000 1"},
      {kit::keys::Esc, 3, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    kit::clearSpeakerLog();
    terminal.pushKey(c.key);
    beepMenu();
    EXPECT_EQ(programSettings.beepLevel, c.level);
    const auto& log = kit::speakerLog();
    ASSERT_EQ(log.size(), c.sounds);
    if (c.sounds > 0) {
      EXPECT_EQ(log.front(), c.first);
      EXPECT_EQ(log.back(), c.last);
    }
  }
}

// F1 snapshots both toggle lines at the start, after 'c', after 'S' and after 'c' with 's'; an
// uppercase 'S' toggles swap as 's' does, and two toggles of each restore the start.
TEST_F(SettingsEditorsTest, TogglesTwiceGiveTheFirstTextBack) {
  std::vector<std::vector<std::string>> seen;
  onF1([&] { seen.push_back({textAt(2, 42, 24), textAt(3, 42, 24)}); });
  terminal.pushKeys({kit::keys::F1, key('c'), kit::keys::F1, key('S'), kit::keys::F1, key('c'),
                     key('s'), kit::keys::F1, kit::keys::Esc});
  settingsTogglesMenu();
  const std::vector<std::vector<std::string>> expected = {
      {"Case Insensitive", "Swap on Shell        OFF"},
      {"Case Sensitive", "Swap on Shell        OFF"},
      {"Case Sensitive", "Swap on Shell         ON"},
      {"Case Insensitive", "Swap on Shell        OFF"},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(programSettings.caseInsensitive, 1);
  EXPECT_EQ(programSettings.swapOnShell, 0);
}

}  // namespace
