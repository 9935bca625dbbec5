// The message reader on the scripted terminal: pages, keys, legend, help, Kill Reply.
#include "paksift/search/reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browse_fixture.h"

using namespace common;
using namespace paksift::packets;
using namespace paksift::search;
using namespace paksift::state;

namespace {

namespace keys = kit::keys;

constexpr kit::KeyCode keyQ = 0x1071, keyEquals = 0x0D3D, keyMinus = 0x0C2D, keyG = 0x2267,
                       keyK = 0x256B;

// The reader as the browse loop opens it on 25 rows: rows 3-23, text from screen row 4.
ReaderWindow browseReader() {
  ReaderWindow w;
  w.top = 3;
  w.left = 0;
  w.bottom = 23;
  w.right = 79;
  w.borderStyle = kit::BorderDoubleHorz;
  w.borderAttr = colorOf(ViewingBorder);
  w.textAttr = colorOf(ViewingText);
  return w;
}
// The first text row is the one just under the top border on row 3.
constexpr int firstTextRow = 4;

struct Text {
  std::vector<std::string> storage;
  std::vector<std::string_view> lines;
  // The views are assigned only after every push_back, because growing storage can move the
  // strings. Any later change to storage needs lines assigned again, as the border test does.
  explicit Text(int n) {
    for (int i = 0; i < n; ++i) storage.push_back("line " + std::to_string(i));
    lines.assign(storage.begin(), storage.end());
  }
};

struct Reader : BrowseTest {
  // The text lines shown on the page rows, "-" for a blank row.
  static std::vector<std::string> page(const kit::ScreenImage& shot, int rows) {
    std::vector<std::string> shown;
    for (int row = firstTextRow; row < firstTextRow + rows; ++row) {
      std::string t = text(shot, row, 1, 78);
      t = t.substr(0, t.find_last_not_of(' ') + 1);
      shown.push_back(t.empty() ? "-" : t.substr(5));
    }
    return shown;
  }
  // Lines first..last as page() gives them, then blank rows up to `rows`.
  static std::vector<std::string> lines(int first, int last, int rows) {
    std::vector<std::string> expected;
    for (int i = first; i <= last; ++i) expected.push_back(std::to_string(i));
    while (static_cast<int>(expected.size()) < rows) expected.push_back("-");
    return expected;
  }
};

TEST_F(Reader, PagesAndScrollsAsTheKeysSay) {
  const auto U = keys::Up, D = keys::Down, PU = keys::PgUp, PD = keys::PgDn, H = keys::Home,
             E = keys::End, En = keys::Enter, S = keys::Space;
  struct Case {
    const char* name;
    int lineCount;
    std::vector<kit::KeyCode> keys;
    int first, last;  // lines on the page after the keys, from the top row
    int rows;         // page height
  };
  std::vector<kit::KeyCode> upsToFull(16, U);
  upsToFull.insert(upsToFull.begin(), En);
  std::vector<kit::KeyCode> onePastFull = upsToFull;
  onePastFull.push_back(U);
  std::vector<kit::KeyCode> backAndOn = onePastFull;
  backAndOn.push_back(D);
  // The window's inner rows 4-22 hold 19 lines. Text of 20 lines or more needs the legend, which
  // moves the bottom border up to row 22 and leaves 18 text rows. With 40 lines, End shows 22-39
  // (40 - 18), and two PgDns show 18 and then the partial page at 36.
  const Case cases[] = {
      {"19 lines: one page, no legend", 19, {}, 0, 18, 19},
      {"19 lines: Down, PgDn, End, Up, PgUp, Home do nothing", 19, {D, PD, E, U, PU, H}, 0, 18, 19},
      {"20 lines: legend, 18 rows", 20, {}, 0, 17, 18},
      {"20 lines: Enter shows a partial last page", 20, {En}, 18, 19, 18},
      {"20 lines: Space pages as Enter does", 20, {S}, 18, 19, 18},
      {"20 lines: Up on the partial page brings one line back", 20, {En, U}, 17, 19, 18},
      {"20 lines: Up until the page is full", 20, upsToFull, 2, 19, 18},
      {"20 lines: Up past full moves the page back a line", 20, onePastFull, 1, 18, 18},
      {"20 lines: and Down brings it on again", 20, backAndOn, 2, 19, 18},
      {"20 lines: PgDn on the partial page does nothing", 20, {PD, PD, D, E}, 18, 19, 18},
      {"20 lines: PgUp from the partial page", 20, {En, PU}, 0, 17, 18},
      {"20 lines: Home from the partial page, then Down and Up", 20, {En, H, D}, 1, 18, 18},
      {"20 lines: Home, Down, Up", 20, {En, H, D, U}, 0, 17, 18},
      {"20 lines: Down twice, Up on a full page", 20, {D, D, U}, 1, 18, 18},
      {"20 lines: Up on the first page does nothing", 20, {U, PU, H}, 0, 17, 18},
      {"40 lines: PgDn full, PgDn partial", 40, {PD, PD}, 36, 39, 18},
      {"40 lines: PgDn then PgUp", 40, {PD, PU}, 0, 17, 18},
      {"40 lines: End", 40, {E}, 22, 39, 18},
      {"40 lines: Down, then End after the last line does nothing", 40, {E, D, E}, 22, 39, 18},
      {"40 lines: PgDn full page, then Down to the end", 40, {PD, D, D, D, D, D}, 22, 39, 18},
      {"no lines: an empty page", 0, {}, 0, -1, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Text t(c.lineCount);
    terminal.forget();
    for (kit::KeyCode k : c.keys) terminal.pushKey(k);
    terminal.pushKey(keys::Esc);
    // false is the starting reply-alive flag, which the KillReply test sets from aliveBefore.
    const std::optional<ReaderOutcome> outcome = runReader(browseReader(), t.lines, false);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->exit, ReaderExit::BackToList);
    EXPECT_EQ(kit::windowCount(), 0);
    const kit::ScreenImage& shot = terminal.shotWith(1);
    EXPECT_EQ(page(shot, c.rows), lines(c.first, c.last, c.rows));
    // Only cases with legend text use 18 rows, so the row count tells which screen layout to
    // expect.
    const bool legend = c.rows == 18;
    // The bottom border stands on row 23, or on row 22 above the legend.
    EXPECT_EQ(cell(shot, legend ? 22 : 23, 0).ch, 0xD4);
    EXPECT_EQ(text(shot, 23, 26, 27),
              legend ? std::string("\x18 \x19 PgUp PgDn Home End Quit") : std::string(27, '\xCD'));
    if (legend) {
      EXPECT_EQ(cell(shot, 23, 26).attr, colorOf(ViewingBorder));
    }
  }
}

TEST_F(Reader, KeysThatLeaveAndKeysThatDoNothing) {
  struct Case {
    const char* name;
    std::vector<kit::KeyCode> keys;
    ReaderExit result;
  };
  // Five lines fit on one page, so Enter and Space already stand on the last page and leave for
  // the next marked message. The mixed case ends with Esc, so only that key may end the reader.
  const Case cases[] = {
      {"Esc", {keys::Esc}, ReaderExit::BackToList},
      {"q", {keyQ}, ReaderExit::BackToList},
      {"=", {keyEquals}, ReaderExit::NextMarked},
      {"keypad +", {keys::KeypadPlus}, ReaderExit::NextMarked},
      {"-", {keyMinus}, ReaderExit::PrevMarked},
      {"keypad -", {keys::KeypadMinus}, ReaderExit::PrevMarked},
      {"g", {keyG}, ReaderExit::PrevMarked},
      {"Enter on the last page", {keys::Enter}, ReaderExit::NextMarked},
      {"Space on the last page", {keys::Space}, ReaderExit::NextMarked},
      {"Q, G, K, _ and a letter do nothing", {0x1051, 0x2247, 0x254B, 0x0C5F, 0x1E61, keys::Esc},
       ReaderExit::BackToList},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Text t(5);
    for (kit::KeyCode k : c.keys) terminal.pushKey(k);
    searchSettings.packetKind = PacketRep;
    const std::optional<ReaderOutcome> outcome = runReader(browseReader(), t.lines, true);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->exit, c.result);
    // No case presses the kill key, so the reply that started alive stays alive.
    EXPECT_TRUE(outcome->replyAlive);
    EXPECT_EQ(terminal.pending(), 0u);
  }
}

TEST_F(Reader, MouseButtonsActAsEnterAndEsc) {
  kit::setMouseSupport(true);
  Text t(40);
  const kit::MouseButtons none, left(kit::MouseButton::Left), right(kit::MouseButton::Right);
  // Plain movement changes nothing. The left press pages from 0-17 to 18-35 as Enter would, and
  // the right press leaves as Esc would.
  pushMouse(10, 10, none, false);  // movement: nothing
  pushMouse(12, 10, none, false);
  pushMouse(10, 10, left, true);  // Enter: the next page
  pushMouse(10, 10, none, false);
  pushMouse(10, 10, right, true);  // Esc
  const std::optional<ReaderOutcome> outcome = runReader(browseReader(), t.lines, false);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->exit, ReaderExit::BackToList);
  EXPECT_EQ(page(terminal.shotWith(1), 18), lines(18, 35, 18));
  EXPECT_EQ(terminal.pending(), 0u);
}

TEST_F(Reader, BordersShowHelpTitleBoardNameAndCutLongLines) {
  conferenceTable.boardName = "Test BBS";
  Text t(3);
  // An 80-character line shows only its first 78 characters, cut at the right border on row 5, the
  // second text row.
  t.storage[1] = std::string(78, 'x') + "yz";
  t.lines.assign(t.storage.begin(), t.storage.end());
  runUntilInputEnds([&] { runReader(browseReader(), t.lines, false); });
  const kit::ScreenImage& shot = final();
  EXPECT_EQ(text(shot, 3, 68, 12), "[F1 = Help]\xB8");
  EXPECT_EQ(cell(shot, 3, 68).attr, colorOf(ViewingBorder));
  EXPECT_EQ(text(shot, 23, 0, 12), "\xD4\xCDTest BBS\xCD\xCD");
  EXPECT_EQ(cell(shot, 23, 2).attr, colorOf(ViewingBorder));
  EXPECT_EQ(text(shot, 5, 0, 80), "\xB3" + std::string(78, 'x') + "\xB3");
  EXPECT_EQ(text(shot, firstTextRow, 1, 7), "line 0 ");
  EXPECT_EQ(cell(shot, firstTextRow, 1).attr, colorOf(ViewingText));
  EXPECT_EQ(text(shot, 0, 0, 3), "   ");  // nothing above the reader's window

  // A board name longer than the border is left out.
  conferenceTable.boardName = std::string(79, 'B');
  terminal.forget();
  runUntilInputEnds([&] { runReader(browseReader(), t.lines, false); });
  EXPECT_EQ(text(final(), 23, 0, 4), "\xD4\xCD\xCD\xCD");
}

TEST_F(Reader, HelpWindowWaitsForOneKeyThatDoesNothingElse) {
  Text t(40);
  // PgDn is swallowed by the help window, and q afterwards leaves the reader.
  push({keys::F1, keys::PgDn, keyQ});
  const std::optional<ReaderOutcome> outcome = runReader(browseReader(), t.lines, false);
  ASSERT_TRUE(outcome.has_value());
  const kit::ScreenImage& help = terminal.shotWith(2);  // the help window waits for PgDn
  EXPECT_EQ(text(help, 7, 44, 32),
            "\xD5" + std::string(9, '\xCD') + "Reader Help" + std::string(10, '\xCD') + "\xB8");
  EXPECT_EQ(cell(help, 7, 55).attr, colorOf(MsgHelpBorder));
  EXPECT_EQ(cell(help, 7, 44).attr, colorOf(MsgHelpBorder));
  const char* expected[] = {"<Enter>     Next Message", "   +        Next Message",
                            "   =        Next Message", "",
                            "   -        Prev Message", "   _        Prev Message",
                            "   G        Prev Message", "   K        Kill Reply",
                            "",                         "<Space>     PgDn/Next Message",
                            "",                         " <Esc>      Quit"};
  // The 12 help rows start on row 8, one under the help window's top border, with the text from
  // column 45.
  for (int i = 0; i < 12; ++i) {
    std::string row = text(help, 8 + i, 45, 30);
    EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), expected[i]) << i;
  }
  EXPECT_EQ(cell(help, 8, 45).attr, colorOf(MsgHelpText));
  EXPECT_EQ(text(help, 20, 44, 1), "\xD4");
  // The help closed; PgDn went to it, not to the page.
  const kit::ScreenImage& after = terminal.shotWith(1);
  EXPECT_EQ(page(after, 18), lines(0, 17, 18));
  EXPECT_EQ(outcome->exit, ReaderExit::BackToList);
}

TEST_F(Reader, KillReply) {
  const std::string notice = "[This reply TERMINATED!]", cleared(24, '\xCD');
  struct Case {
    const char* name;
    std::int16_t packetKind;
    std::uint16_t bypass, aliveBefore;
    int kills;
    std::uint16_t aliveAfter;
    std::string nasty;   // the NastyGram shown at the last k, if any
    std::string border;  // top border from column 2 after the keys
  };
  // For replies each kill press toggles replyAlive, so two presses bring it back. A dead reply
  // shows the notice in the top border from column 2 as soon as it opens. A QWK message, or a
  // reply while bypassUnpack is set, gets a NastyGram instead and keeps its flag.
  const Case cases[] = {
      {"live reply killed", PacketRep, 0, 1, 1, 0, "", notice},
      {"killed twice: alive again", PacketRep, 0, 1, 2, 1, "", cleared},
      {"a killed reply opens with the notice", PacketRep, 0, 0, 0, 0, "", notice},
      {"a killed reply revived", PacketRep, 0, 0, 1, 1, "", cleared},
      {"a QWK message", PacketQwk, 0, 1, 1, 1, "Can't Kill messages, only Replies!", cleared},
      {"a QWK message is never marked killed", PacketQwk, 0, 0, 0, 0, "", cleared},
      {"shelled out from a reader", PacketRep, 1, 1, 1, 1,
       "Can't Kill replies while shelled out from your reader!", cleared},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    searchSettings.packetKind = c.packetKind;
    bypassUnpack = c.bypass;
    terminal.forget();
    for (int i = 0; i < c.kills; ++i) terminal.pushKey(keyK);
    // Enter closes the NastyGram, so the second shot back is the screen with it still shown.
    if (!c.nasty.empty()) terminal.pushKey(keys::Enter);  // closes the NastyGram
    terminal.pushKey(keys::Esc);
    const std::optional<ReaderOutcome> outcome = runReader(browseReader(), Text(3).lines, c.aliveBefore != 0);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->replyAlive, c.aliveAfter != 0);
    EXPECT_EQ(terminal.pending(), 0u);
    // The screen after the last k: under the NastyGram, or before the Esc.
    const kit::ScreenImage& shot = terminal.shotWith(c.nasty.empty() ? 1 : 2);
    if (!c.nasty.empty()) {
      bool found = false;
      // Every screen row is searched, because the checks do not depend on where the NastyGram is
      // drawn.
      for (int row = 0; row < 25; ++row) found = found || rowText(shot, row).find(c.nasty) != std::string::npos;
      EXPECT_TRUE(found) << c.nasty;
      // The border check is skipped for NastyGram cases, since their last shot is covered by the
      // popup.
      continue;
    }
    EXPECT_EQ(text(shot, 3, 2, 24), c.border);
    EXPECT_EQ(cell(shot, 3, 2).attr, c.border == notice ? colorOf(MsgHelpBorder) : colorOf(ViewingBorder));
  }
}

}  // namespace
