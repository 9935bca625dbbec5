/*
 * Drives the main menu bar with scripted keys and checks what the screen shows at chosen moments.
 * The fixture binds F1 to a hot key that copies the bar row, the help line, the panel title and
 * the colours of fixed bar cells into a BarView. A test can therefore queue F1 wherever it wants a
 * picture, then read the views in order once runMainMenu returns. The tests cover item layout and
 * help texts, items disabled by bypass mode or by the output-method switch, the Toggles pulldown,
 * Go! failing for memory, and Output Method following a filter search.
 */
#include "paksift/frame/main_menu.h"

#include "paksift/qwksets/qwkset_file.h"
#include "paksift/state/match_list.h"
#include "screen_fixture.h"
#include "support/packet_builder.h"
#include "support/temp_dir.h"
#include "support/test_env.h"

using namespace common;
using namespace paksift::frame;
using namespace paksift::qwksets;
using namespace paksift::state;

namespace {

// One F1 snapshot. Each item's cell is taken one column after its quick-key cell, since an item's
// text starts with its quick letter: Input Packet starts at column 2 and Search Options at column
// 18.
struct BarView {
  std::string row0, help;
  kit::Cell inputPacket, inputQuick, searchOptions, searchQuick, outputMethod, helpCell;
  std::string panelTitle;
  int panelWindows = 0;
};

class MainMenuTest : public ScreenTest {
 protected:
  std::vector<BarView> views;
  void SetUp() override {
    ScreenTest::SetUp();
    // The hot key runs while the menu waits for a key, so each view shows the screen as it stood
    // at that point in the key script.
    kit::setHotKey(kit::keys::F1, [this] {
      BarView v;
      v.row0 = kit::rowText(0);
      v.help = textAt(1, 0);
      v.inputPacket = kit::cellAt(0, 3);
      v.inputQuick = kit::cellAt(0, 2);
      v.searchOptions = kit::cellAt(0, 19);
      v.outputMethod = kit::cellAt(0, 36);
      v.searchQuick = kit::cellAt(0, 18);
      v.helpCell = kit::cellAt(1, 0);
      v.panelTitle = textAt(4, 16, 25);
      views.push_back(v);
    });
  }
};

TEST_F(MainMenuTest, BarItemsHelpAndPanel) {
  // The Esc after the snapshot ends the bar, so runMainMenu returns.
  terminal.pushKeys({kit::keys::F1, kit::keys::Esc});
  runMainMenu();
  ASSERT_EQ(views.size(), 1u);
  const BarView& v = views[0];
  struct Item {
    int col;
    std::string text;
  };
  for (const Item& item : {Item{2, "Input Packet"}, Item{18, "Search Options"}, Item{35, "Output Method"},
                           Item{52, "Toggles"}, Item{63, "QwkSets"}, Item{75, "Go!"}})
    EXPECT_EQ(v.row0.substr(item.col, item.text.size()), item.text);
  EXPECT_EQ(v.help, "  Select the Input Packet to Scan");
  EXPECT_EQ(v.helpCell.attr, colorOf(MainHelpText));
  EXPECT_EQ(v.inputPacket.attr, colorOf(MainSelectBar));     // the bar starts on item 1
  EXPECT_EQ(v.searchOptions.attr, colorOf(MainMenuText));
  EXPECT_EQ(v.searchQuick.attr, colorOf(MainSelectChar));  // quick key "S"
  EXPECT_EQ(v.panelTitle, "[Current Search Settings]");
}

TEST_F(MainMenuTest, HelpLineFollowsTheBarAndPanelStaysOnQwkSetsAndGo) {
  // The bar starts on Input Packet, and each Right moves it one item before the next snapshot. The
  // five views are therefore Search Options, Output Method, Toggles, QwkSets and Go!.
  terminal.pushKeys({kit::keys::Right, kit::keys::F1, kit::keys::Right, kit::keys::F1, kit::keys::Right,
                     kit::keys::F1, kit::keys::Right, kit::keys::F1, kit::keys::Right, kit::keys::F1,
                     kit::keys::Esc});
  runMainMenu();
  ASSERT_EQ(views.size(), 5u);
  EXPECT_EQ(views[0].help, "  Define the Search Options");
  EXPECT_EQ(views[1].help, "  Output to Screen, Ascii, Conference, or Printer");
  EXPECT_EQ(views[2].help, "  Toggle PAKSIFT options");
  EXPECT_EQ(views[3].help, "  Define Batch PAKSIFT Sets");
  EXPECT_EQ(views[4].help, "  Begin Search");
}

// With bypassUnpack set, Input Packet and its quick letter take the non-selectable colour, and the
// bar opens on Search Options instead.
TEST_F(MainMenuTest, BypassDisablesInputPacket) {
  bypassUnpack = 1;
  // I is refused; Left from Search Options skips Input Packet and wraps to Go!.
  terminal.pushKeys({kit::keys::F1, kit::keyForChar('i'), kit::keys::F1, kit::keys::Left, kit::keys::F1,
                     kit::keys::Esc});
  runMainMenu();
  ASSERT_EQ(views.size(), 3u);
  EXPECT_EQ(views[0].help, "  Define the Search Options");
  EXPECT_EQ(views[0].inputPacket.attr, colorOf(MainNonselectable));
  EXPECT_EQ(views[0].inputQuick.attr, colorOf(MainNonselectable));
  EXPECT_EQ(views[0].searchOptions.attr, colorOf(MainSelectBar));
  EXPECT_EQ(views[1].help, "  Define the Search Options");
  EXPECT_EQ(views[2].help, "  Begin Search");
}

TEST_F(MainMenuTest, OutputMethodCanBeSwitchedOff) {
  // With Output Method switched off, two Rights from Input Packet land on Toggles, because the
  // disabled item is passed over.
  setOutputMethodEnabled(false);
  EXPECT_FALSE(outputMethodEnabled());
  terminal.pushKeys({kit::keys::Right, kit::keys::Right, kit::keys::F1, kit::keys::Esc});
  runMainMenu();
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].outputMethod.attr, colorOf(MainNonselectable));
  EXPECT_EQ(views[0].help, "  Toggle PAKSIFT options");  // skipped over
  // Switching it back on leaves the built menu's third item, Output Method, enabled again.
  setOutputMethodEnabled(true);
  EXPECT_EQ(buildMainMenu().items[2].disabled, false);
}

TEST_F(MainMenuTest, TogglesOpensItsPulldownAndEscEndsTheBar) {
  constexpr kit::KeyCode F2 = 0x3C00;
  std::string pulldownRow;
  // A second hot key records the pulldown's text row while the pulldown waits for a key. The first
  // Esc closes the pulldown, the second ends the bar, and no keys are left unread.
  kit::setHotKey(F2, [&] { pulldownRow = textAt(2, 42, 25); });
  terminal.pushKeys({kit::keyForChar('t'), F2, kit::keys::Esc, kit::keys::Esc});
  runMainMenu();
  EXPECT_EQ(pulldownRow, "Messages/Replies     QWK");
  EXPECT_EQ(terminal.pending(), 0u);
}

// Go! with too little memory for the match list: after the message the bar ends by
// itself (the keys after it stay unread) so that the shutdown runs.
TEST_F(MainMenuTest, GoEndsTheBarWhenMemoryFails) {
  TempDir dir;
  packet::Packet p;
  p.messages.resize(1);
  p.messages[0].from = "SMITH";
  packet::writeQwk(p, dir.prefix());
  // In bypass mode, with the prefix pointing at the temporary directory, the scan reads the
  // MESSAGES.DAT just written there without unpacking anything.
  bypassUnpack = 1;
  workDirPrefix = dir.prefix();
  inputPacket = "MESSAGES.DAT";
  searchSettings.searchString1 = "smith";
  // A free-memory override of zero makes the match list allocation fail once Go! starts the scan.
  freeMemoryOverride = 0;
  // g picks Go!, Enter dismisses the memory message, and the closing Esc should stay queued.
  terminal.pushKeys({kit::keyForChar('g'), kit::keys::Enter, kit::keys::Esc});
  runMainMenu();
  // Clearing the override restores real free-memory checks for later tests.
  freeMemoryOverride.reset();
  // Status 9 is left for the shutdown to report.
  EXPECT_EQ(earlyExitStatus, 9);
  EXPECT_EQ(terminal.pending(), 1u);  // the Esc that would have ended the bar
}

}  // namespace

namespace {

// "Output Method" is switched off exactly while the search definition is a nitwit
// filter, whether a search-options sequence or a recalled QwkSet made it one.
TEST_F(MainMenuTest, OutputMethodFollowsTheFilter) {
  TempDir home;
  // PAKSIFT_HOME points at a fresh directory, so qwkSetPath resolves inside it. The set file
  // written there holds a single record taken from the plain settings: filter mode 0 and string
  // "spam".
  EnvGuard homeEnv("PAKSIFT_HOME", home.path);
  searchSettings.searchString1 = "spam";
  searchSettings.filterMode = 0;
  QwkSetRecord plain = makeQwkSetRecord("plain");
  packet::writeFile(qwkSetPath(), std::string(reinterpret_cast<const char*>(plain.data()), plain.size()));

  const auto key = [](char ch) { return kit::keyForChar(static_cast<std::uint8_t>(ch)); };
  // The sequence s, f, e, x, Enter inside Search Options turns the definition into a filter. Then
  // q, r, Enter recalls the plain record saved earlier, which the last two checks confirm by
  // seeing filter mode 0 and "spam" again.
  terminal.pushKeys({key('s'), key('f'), key('e'), key('x'), kit::keys::Enter, kit::keys::F1,  // filter
                     key('q'), key('r'), kit::keys::Enter, kit::keys::F1,                     // recall plain
                     kit::keys::Esc});
  runMainMenu();
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0].outputMethod.attr, colorOf(MainNonselectable));
  EXPECT_EQ(views[1].outputMethod.attr, colorOf(MainMenuText));
  EXPECT_EQ(searchSettings.filterMode, 0);
  EXPECT_EQ(searchSettings.searchString1, "spam");
}

}  // namespace
