#include "pakconf/options_menu.h"

#include <signal.h>
#include <sys/resource.h>

#include "pakconf_fixture.h"
#include "support/packet_builder.h"

namespace {

class OptionsMenuTest : public PakconfTest {
 protected:
  std::string cfg() const { return home.file("PAKSIFT.CFG"); }
  bool cfgExists() const { return std::filesystem::exists(cfg()); }
};

// The row of the options menu's bar (screen rows 2 to 11), or -1.
int barRow() {
  for (int row = 2; row <= 11; ++row)
    if (kit::cellAt(row, 2).attr == colorOf(PulldownSelectBar)) return row;
  return -1;
}

TEST_F(OptionsMenuTest, MenuInTheTopLeftCorner) {
  std::vector<std::string> items;
  kit::Cell corner, title, quick, bar;
  std::string top;
  onF1([&] {
    top = textAt(1, 1, 20);
    for (int row = 2; row <= 11; ++row) items.push_back(textAt(row, 2, 18));  // texts from the inside's first column
    corner = kit::cellAt(1, 1);
    title = kit::cellAt(1, 2);
    quick = kit::cellAt(3, 3);  // "S" of Screen Size
    bar = kit::cellAt(2, 19);   // the bar reaches across the window
  });
  terminal.pushKeys({kit::keys::F1, kit::keys::Esc});
  EXPECT_EQ(optionsMenu(), OptionsEnd::Quit);
  EXPECT_EQ(items, (std::vector<std::string>{" Colors", " Screen Size", " Directories", " Archiver",
                                             " Unarchiver", " Preset Strings", " Beeps", " Toggles",
                                             " Exit/Save", " Quit/No Save"}));
  EXPECT_EQ(corner, (kit::Cell{0xD5, colorOf(PulldownBorder)}));
  EXPECT_EQ(title, (kit::Cell{'[', colorOf(PulldownBorder)}));
  EXPECT_EQ(quick, (kit::Cell{'S', colorOf(PulldownSelectChar)}));
  EXPECT_EQ(bar.attr, colorOf(PulldownSelectBar));
  EXPECT_EQ(top, "\xD5[Options]\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB8");
  EXPECT_EQ(kit::windowCount(), 0);
  EXPECT_FALSE(cfgExists());
}

TEST_F(OptionsMenuTest, MenuStaysWithItsBarAfterEachEditor) {
  struct Case {
    char item;
    std::vector<kit::KeyCode> leave;  // keys that leave the editor without a change
    int row;
  };
  const Case cases[] = {
      {'c', {kit::keys::Esc}, 2},  {'s', {kit::keys::Esc}, 3}, {'d', {kit::keys::Esc}, 4},
      {'a', {kit::keys::Esc}, 5},  {'u', {kit::keys::Esc}, 6}, {'p', {kit::keys::Esc}, 7},
      {'b', {kit::keys::Esc}, 8},  {'t', {kit::keys::Esc}, 9},
  };
  const ProgramSettings before = programSettings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    int row = -1;
    onF1([&] { row = barRow(); });
    terminal.pushKey(key(c.item));
    for (kit::KeyCode k : c.leave) terminal.pushKey(k);
    terminal.pushKeys({kit::keys::F1, kit::keys::Esc});
    EXPECT_EQ(optionsMenu(), OptionsEnd::Quit);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(kit::windowCount(), 0);
  }
  EXPECT_EQ(encodeSettings(programSettings), encodeSettings(before));
}

TEST_F(OptionsMenuTest, LeavingWithoutSavingLeavesTheFile) {
  const std::string old = encodeSettings(programSettings) + "old";
  packet::writeFile(cfg(), old);
  for (kit::KeyCode leave : {kit::keys::Esc, key('q')}) {
    // Case and swap switched, then the menu left.
    terminal.pushKeys({key('t'), key('c'), key('s'), kit::keys::Esc, leave});
    EXPECT_EQ(optionsMenu(), OptionsEnd::Quit);
    EXPECT_EQ(packet::readFile(cfg()), old);
  }
  std::filesystem::remove(cfg());
  terminal.pushKeys({key('t'), key('c'), kit::keys::Esc, kit::keys::Esc});
  optionsMenu();
  EXPECT_FALSE(cfgExists());
}

TEST_F(OptionsMenuTest, ExitSaveAtOnceWritesTheDefaults) {
  ASSERT_FALSE(cfgExists());
  std::string message;
  onF1([&] { message = popupText(); });
  terminal.pushKeys({key('e'), kit::keys::F1, kit::keys::Enter});
  EXPECT_EQ(optionsMenu(), OptionsEnd::Saved);
  EXPECT_EQ(message, "PAKSIFT.CFG Successfully Written.");
  setDefaultSettings();
  EXPECT_EQ(packet::readFile(cfg()), encodeSettings(programSettings));
  EXPECT_EQ(kit::windowCount(), 0);
}

TEST_F(OptionsMenuTest, SavedFileDiffersOnlyInTheChangedBytes) {
  const std::string defaults = encodeSettings(programSettings);
  terminal.pushKeys({key('c'), key('a'), key('2'), key('t'),  // Status Messages, Text
                     kit::keys::Down, kit::keys::Enter,         // 0x4F -> 0x40
                     kit::keys::Esc, kit::keys::Esc, kit::keys::Esc});
  terminal.pushKeys({key('p'), kit::keys::Down});
  type("  first preset ");
  terminal.pushKeys({kit::keys::Down, kit::keys::Down});
  type("second");
  terminal.pushKeys({kit::keys::CtrlEnter});
  terminal.pushKeys({key('b'), key('m')});                     // beep level 2
  terminal.pushKeys({key('t'), key('s'), kit::keys::Esc});     // swap on
  terminal.pushKeys({key('e'), kit::keys::Enter});
  EXPECT_EQ(optionsMenu(), OptionsEnd::Saved);

  std::string expected = defaults;
  expected[2 + 2 * StatusText] = 0x40;
  // The preset lines follow the version, 44 colours and four text lines.
  std::size_t presets = 90;
  for (int line = 0; line < 4; ++line) presets = expected.find("\r\n", presets) + 2;
  expected.replace(presets, 4, "first preset\r\nsecond\r\n");
  const std::size_t words = expected.size() - 10;  // count, beep, rows, case, swap
  expected[words] = 3;
  expected[words + 2] = 2;
  expected[words + 8] = 1;
  EXPECT_EQ(packet::readFile(cfg()), expected);
}

// A file size limit below the settings file's size makes every write fail, also for root.
struct FileSizeLimit {
  rlimit old{};
  sighandler_t oldHandler;
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old);
    oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
  }
};

TEST_F(OptionsMenuTest, FailedSaveShowsTheErrorBoxAndKeepsTheOldFile) {
  const std::string old = "old settings";
  packet::writeFile(cfg(), old);
  std::string title, message;
  kit::Cell border, text;
  onF1([&] {
    title = textAt(kit::windowTop(), kit::windowLeft());
    message = popupText();
    border = kit::cellAt(kit::windowTop(), kit::windowLeft());
    text = kit::cellAt(kit::windowTop() + 1, kit::windowLeft() + 2);
  });
  programSettings.beepLevel = 3;
  terminal.pushKeys({key('e'), kit::keys::F1, kit::keys::Enter});
  OptionsEnd end;
  {
    FileSizeLimit limit(20);
    end = optionsMenu();
  }
  EXPECT_EQ(end, OptionsEnd::SaveFailed);
  EXPECT_NE(title.find("[ Error ]"), std::string::npos) << title;
  EXPECT_EQ(message, "Couldn't create PAKSIFT.CFG!");
  EXPECT_EQ(border.attr, 0x4F);
  EXPECT_EQ(text.attr, 0x4E);
  EXPECT_EQ(packet::readFile(cfg()), old);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path), {}), 1);
}

}  // namespace
