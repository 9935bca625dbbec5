/*
 * Tests the ready-made pop-ups on the screen fixture: the error nastygram, the status window with
 * its blinking text and its scope form, and the completion beep chosen by
 * programSettings.beepLevel. In batch mode they print one tab-indented line each instead of
 * drawing, and TearDown resets batchMode since it is a global.
 */
#include "common/popups.h"

#include "kit/sound.h"
#include "frame/screen_fixture.h"

using namespace common;

namespace {

class PopupsTest : public ScreenTest {
 protected:
  void TearDown() override {
    batchMode = 0;
    ScreenTest::TearDown();
  }
};

TEST_F(PopupsTest, BatchLines) {
  batchMode = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(nastyGram("No matches found!!"), 0);
  statusWindow(13, 10, "Scanning", 1);
  // The off call prints nothing in batch mode; only each on call writes a line.
  statusWindow(13, 10, "Scanning", 0);
  statusWindow(16, 40, "Saving", 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\t\tNastygram: No matches found!!\n\t\tScanning...\n\t\tSaving...\n");
  EXPECT_EQ(kit::windowCount(), 0);
  EXPECT_EQ(terminal.bells(), 0);
}

TEST_F(PopupsTest, NastyGramWindow) {
  std::string top, inside;
  std::uint8_t border = 0, text = 0;
  kit::setHotKey(kit::keys::F1, [&] {
    top = kit::rowText(kit::windowTop());
    inside = kit::rowText(kit::windowTop() + 1);
    border = kit::windowBorderAttr();
    text = kit::windowTextAttr();
  });
  kit::setCursor(3, 4);
  terminal.pushKeys({kit::keys::F1, kit::keys::Enter});
  EXPECT_EQ(nastyGram("Couldn't open file!"), 0);
  EXPECT_NE(top.find("[ NastyGram! ]"), std::string::npos);
  // Cursor column 4 makes column 4 the window's left border, so the blank before the text is at
  // column 5.
  EXPECT_EQ(inside.substr(5, 20), " Couldn't open file!");
  EXPECT_EQ(border, colorOf(ErrorBorder));
  EXPECT_EQ(text, colorOf(ErrorText));
  EXPECT_EQ(terminal.bells(), 1);
}

TEST_F(PopupsTest, StatusWindowShowsBlinkingTextUntilTurnedOff) {
  // The screen is filled first so that closing the status window can be checked to restore exactly
  // what was under it.
  kit::fillRect(0, 0, 24, 79, 0xB0, 0x38);
  statusWindow(13, 10, "Scanning", 1);
  // Rows 13 to 17, columns 10 to 10 + 8 + 12.
  EXPECT_EQ(kit::cellAt(13, 10).ch, 0xD5);
  EXPECT_EQ(kit::cellAt(17, 30).ch, 0xBE);
  EXPECT_EQ(kit::cellAt(13, 10).attr, colorOf(StatusBorder));
  EXPECT_EQ(textAt(15, 11, 19), "    Scanning...");
  // The status text colour with the blink bit added.
  EXPECT_EQ(kit::cellAt(15, 15).attr, colorOf(StatusText) | 0x80);
  // Row 18 is below the bottom border, in the window's shadow.
  EXPECT_EQ(kit::cellAt(18, 20).attr, colorOf(Shadow));
  statusWindow(13, 10, "Scanning", 0);
  EXPECT_EQ(kit::windowCount(), 0);
  EXPECT_EQ(kit::cellAt(13, 10), (kit::Cell{0xB0, 0x38}));
}

TEST_F(PopupsTest, StatusOffAfterAFailedOpenLeavesOtherWindowsAlone) {
  kit::WindowHandle mine = kit::openWindow(2, 2, 6, 20, kit::BorderSingle, 0x07, 0x07);
  // From column 70 the right edge would be 70 + 19 + 12 = 101, so no window opens.
  statusWindow(16, 70, "Far too long to fit", 1);  // would end beyond column 79
  EXPECT_EQ(kit::windowCount(), 1);
  // With no status window open, the off call must not close the caller's window instead.
  statusWindow(16, 70, "Far too long to fit", 0);
  EXPECT_TRUE(kit::windowOpen(mine));
}

// The scope form: the window closes when the scope ends or at close(), once; one that
// could not open closes nothing.
TEST_F(PopupsTest, StatusWindowScopeClosesWhatItOpened) {
  kit::WindowHandle mine = kit::openWindow(2, 2, 6, 20, kit::BorderSingle, 0x07, 0x07);
  {
    StatusWindow scanning(13, 10, "Scanning");
    EXPECT_EQ(kit::windowCount(), 2);
    EXPECT_EQ(textAt(15, 11, 19), "    Scanning...");
    scanning.close();
    EXPECT_EQ(kit::windowCount(), 1);
    // A second close does nothing once the window is gone.
    scanning.close();
    EXPECT_TRUE(kit::windowOpen(mine));
  }
  EXPECT_TRUE(kit::windowOpen(mine));
  {
    StatusWindow saving(16, 40, "Saving");
    EXPECT_EQ(kit::windowCount(), 2);
  }
  EXPECT_EQ(kit::windowCount(), 1);
  { StatusWindow tooWide(16, 70, "Far too long to fit"); }
  EXPECT_TRUE(kit::windowOpen(mine));

  batchMode = 1;
  testing::internal::CaptureStdout();
  { StatusWindow filtering(16, 40, "Filtering"); }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\t\tFiltering...\n");
  EXPECT_TRUE(kit::windowOpen(mine));
}

TEST_F(PopupsTest, CompletionBeepByLevel) {
  // The recording backend logs what the speaker was asked to do, so the sounds can be compared as
  // text.
  kit::setSpeakerBackend(kit::SpeakerBackend::Recording);
  const std::vector<std::string> none;
  struct Case {
    int level;
    std::vector<std::string> log;
  };
  // Level 1 rings the bell once and level 2 plays three equal tones; 0, 4 and -1 make no sound.
  const Case cases[] = {
      {0, none},
      {1, {"bell"}},
      {2, {"tone 20000 8", "tone 20000 8", "tone 20000 8"}},
      {4, none},
      {-1, none},
  };
  for (const Case& c : cases) {
    kit::clearSpeakerLog();
    programSettings.beepLevel = static_cast<std::int16_t>(c.level);
    completionBeep();
    EXPECT_EQ(kit::speakerLog(), c.log) << "level " << c.level;
  }

  kit::clearSpeakerLog();
  programSettings.beepLevel = 3;
  completionBeep();
  const auto& log = kit::speakerLog();
  // Level 3 sweeps up from 500 to 3999 and back down from 4000 to 501, 3500 frequencies each way
  // at five entries each: 500 fills entries 0 to 4, 4000 starts at 17500 and 501 ends at 34999.
  // Then come one off and seven short tones, the eight checked as the tail.
  ASSERT_EQ(log.size(), 3500u * 5 * 2 + 1 + 7);
  EXPECT_EQ(log[0], "freq 500");
  EXPECT_EQ(log[4], "freq 500");
  EXPECT_EQ(log[5], "freq 501");
  EXPECT_EQ(log[17499], "freq 3999");
  EXPECT_EQ(log[17500], "freq 4000");
  EXPECT_EQ(log[34999], "freq 501");
  const std::vector<std::string> tail(log.end() - 8, log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"off", "tone 500 1", "tone 1000 1", "tone 2000 1",
                                            "tone 500 1", "tone 1000 1", "tone 2000 1", "tone 4000 1"}));
}

}  // namespace
