/*
 * Tests the options menu's Exit/Save: what is written to PAKSIFT.CFG, which message box confirms
 * or refuses the save, and what a failed write leaves. Each test queues keys, and the F1 hot key
 * reads the message box while it waits; the Enter after F1 closes the box. FileSizeLimit makes
 * every write fail for the length of one optionsMenu() call.
 */
#include <signal.h>
#include <sys/resource.h>

#include "pakconf/options_menu.h"
#include "options_fixture.h"
#include "support/packet_builder.h"

using namespace common;
using namespace pakconf;

namespace {

// Saving with no change must write exactly the encoding of the defaults.
TEST_F(OptionsMenuTest, ExitSaveAtOnceWritesTheDefaults) {
  ASSERT_FALSE(cfgExists());
  loadSettings();  // no file: the defaults
  std::string message;
  onF1([&] { message = popupText(); });
  terminal.pushKeys({key('e'), kit::keys::F1, kit::keys::Enter});
  EXPECT_EQ(optionsMenu(), OptionsEnd::Saved);
  EXPECT_EQ(message, "PAKSIFT.CFG Successfully Written.");
  // programSettings is reset before encoding, so the file is compared with the defaults and not
  // with whatever state optionsMenu() left.
  setDefaultSettings();
  EXPECT_EQ(packet::readFile(cfg()), encodeSettings(programSettings));
  EXPECT_EQ(kit::windowCount(), 0);
}

TEST_F(OptionsMenuTest, ADirectoryTooLongForTheFileIsNotCut) {
  // Started in a folder of 105 characters: the file keeps 79 of a directory.
  const std::string deep = "/" + std::string(104, 'd');
  struct Case {
    bool input;
    std::string message;
  };
  const Case cases[] = {
      {true, "The input directory is longer than 79 characters!"},
      {false, "The output directory is longer than 79 characters!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    loadSettings();
    (c.input ? programSettings.inputDirectory : programSettings.outputDirectory) = deep;
    std::vector<std::string> messages;
    onF1([&] { messages.push_back(popupText()); });
    // Refused, the menu stays open; Quit/No Save ends it.
    terminal.pushKeys({key('e'), kit::keys::F1, kit::keys::Enter, key('q')});
    EXPECT_EQ(optionsMenu(), OptionsEnd::Quit);
    // Exactly one box is expected: the refusal, and no success message after it.
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    EXPECT_FALSE(cfgExists());
  }
}

// Each step changes one field; the file is then compared with the defaults' encoding, edited only
// at those spots.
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
  // Colours start after the two version bytes and take two bytes each, so colour index i is at
  // offset 2 + 2 * i.
  expected[2 + 2 * StatusText] = 0x40;
  // The preset lines follow the version, 44 colours and four text lines.
  std::size_t presets = 90;
  for (int line = 0; line < 4; ++line) presets = expected.find("\r\n", presets) + 2;
  // The four bytes the defaults hold there become the two presets, each ended by CRLF; "  first
  // preset " is stored without its outer blanks.
  expected.replace(presets, 4, "first preset\r\nsecond\r\n");
  // The last ten bytes are five two-byte words in the order listed: count at words, beep at +2,
  // swap at +8. The count 3 comes from two presets, and the beep level 2 from 'm'.
  const std::size_t words = expected.size() - 10;  // count, beep, rows, case, swap
  expected[words] = 3;
  expected[words + 2] = 2;
  expected[words + 8] = 1;
  EXPECT_EQ(packet::readFile(cfg()), expected);
}

// A file size limit below the settings file's size makes every write fail, also for root.
struct FileSizeLimit {
  // The limits in force before, which the destructor puts back.
  rlimit old{};
  sighandler_t oldHandler;
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the test
    // process.
    oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    // Only the soft limit changes; the hard limit stays as it was.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // Restored in the reverse order of the constructor, so the signal is still ignored until the
    // limit is raised again.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
  }
};

// The box must carry the error title and message, and the old file must survive byte for byte.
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
    // The limit lives only in this block, so the reads of the file below run without it.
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
