#include "paksift/frame/toggles.h"

#include <vector>

#include "screen_fixture.h"

using namespace common;
using namespace paksift::frame;
using namespace paksift::packets;
using namespace paksift::state;

namespace {

// The pull-down's items are on screen rows 2 to 5, their texts from column 42.
std::vector<std::string> pulldownTexts() {
  std::vector<std::string> texts;
  for (int row = 2; row <= 5; ++row) texts.push_back(ScreenTest::textAt(row, 42, 25));
  return texts;
}

class TogglesTest : public ScreenTest {
 protected:
  std::vector<std::vector<std::string>> snapshots;
  void SetUp() override {
    ScreenTest::SetUp();
    // F1 records the pull-down while it waits for keys.
    kit::setHotKey(kit::keys::F1, [this] { snapshots.push_back(pulldownTexts()); });
  }
};

TEST_F(TogglesTest, ItemTextsFollowTheState) {
  searchSettings.caseInsensitive = 0;
  programSettings.swapOnShell = 1;
  terminal.pushKeys({kit::keys::F1, kit::keys::Esc});
  togglesMenu();
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0], (std::vector<std::string>{"Messages/Replies     QWK", "Case Sensitive",
                                                    "Swap on Shell         ON",
                                                    "DOS Shell         <Alt-Z>"}));
  // Border style 3 from row 1, column 40, to row 6, column 67.
  EXPECT_EQ(kit::windowCount(), 1);  // the pull-down closed; the panel opened
  EXPECT_EQ(textAt(5, 16, 23), " Current Input File:");
}

TEST_F(TogglesTest, PulldownBorderBarQuickKeyAndTextColours) {
  kit::Cell corner, quick, bar, text;
  kit::setHotKey(kit::keys::F1, [&] {
    corner = kit::cellAt(1, 40);
    bar = kit::cellAt(2, 41);     // the bar starts on the first item, one column before its text
    quick = kit::cellAt(3, 42);   // "C" of the case item
    text = kit::cellAt(3, 43);
  });
  terminal.pushKeys({kit::keys::F1, kit::keys::Esc});
  togglesMenu();
  EXPECT_EQ(corner.ch, 0xD5);
  EXPECT_EQ(corner.attr, colorOf(PulldownBorder));
  EXPECT_EQ(bar.attr, colorOf(PulldownSelectBar));
  EXPECT_EQ(quick.attr, colorOf(PulldownSelectChar));
  EXPECT_EQ(text.attr, colorOf(PulldownMenuText));
}

TEST_F(TogglesTest, EachSwitchTwiceGivesBackWhereItStarted) {
  struct Case {
    std::uint16_t key;
    int row;
    std::string first, second;
  };
  const Case cases[] = {
      {kit::keyForChar('m'), 0, "Messages/Replies     REP", "Messages/Replies     QWK"},
      {kit::keyForChar('C'), 1, "Case Sensitive", "Case Insensitive"},
      {kit::keyForChar('s'), 2, "Swap on Shell         ON", "Swap on Shell        OFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    snapshots.clear();
    terminal.pushKeys({c.key, kit::keys::F1, c.key, kit::keys::F1, kit::keys::Esc});
    togglesMenu();
    ASSERT_EQ(snapshots.size(), 2u);  // the pull-down stayed open after each switch
    EXPECT_EQ(snapshots[0][c.row], c.first);
    EXPECT_EQ(snapshots[1][c.row], c.second);
  }
  EXPECT_EQ(searchSettings.packetKind, PacketQwk);
  EXPECT_EQ(searchSettings.caseInsensitive, 1);
  EXPECT_EQ(programSettings.swapOnShell, 0);
}

TEST_F(TogglesTest, SwitchesChangeTheState) {
  togglePacketKind();
  EXPECT_EQ(searchSettings.packetKind, PacketRep);
  toggleCase();
  EXPECT_EQ(searchSettings.caseInsensitive, 0);
  toggleSwap();
  EXPECT_EQ(programSettings.swapOnShell, 1);
  // Values other than 0 and 1 switch to 1.
  searchSettings.caseInsensitive = 5;
  toggleCase();
  EXPECT_EQ(searchSettings.caseInsensitive, 1);
  EXPECT_EQ(inputPacket, "");  // without /b the packet name is not touched
}

TEST_F(TogglesTest, ReplyKindUnderBypassNamesTheReplyFile) {
  bypassUnpack = 1;
  inputPacket = "MESSAGES.DAT";
  conferenceTable.packetId = "DEMOBBS";
  togglePacketKind();
  EXPECT_EQ(inputPacket, "DEMOBBS.MSG");
  togglePacketKind();
  EXPECT_EQ(inputPacket, "MESSAGES.DAT");
}

TEST_F(TogglesTest, ReplyKindDropsCreateConference) {
  struct Case {
    std::int16_t before, after;
  };
  for (const Case& c : {Case{OutputNewConference, OutputScreen}, Case{OutputPrinter, OutputPrinter}}) {
    SetUp();
    searchSettings.outputMethod = c.before;
    terminal.pushKeys({kit::keyForChar('M'), kit::keys::Esc});
    togglesMenu();
    EXPECT_EQ(searchSettings.outputMethod, c.after);
    TearDown();
  }
  // The panel drawn when the pull-down closed shows the new output.
  SetUp();
  searchSettings.outputMethod = OutputNewConference;
  terminal.pushKeys({kit::keyForChar('M'), kit::keys::Esc});
  togglesMenu();
  EXPECT_EQ(textAt(12, 16, 54), "     Screen");
}

}  // namespace
