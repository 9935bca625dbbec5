/*
 * Checks the Current Search Settings panel that showSettingsPanel draws on the test screen. It
 * covers the text of its rows for each packet kind, search form and output method; its border,
 * title and colours; and that a later call redraws the same window in front instead of opening
 * another. The fixture starts every case from DEMO.QWK and a single search for "hello" in the
 * Subject field. Each case then changes the global settings through its lambda before drawing.
 */
#include "paksift/state/settings_panel.h"

#include <functional>
#include <map>

#include "frame/screen_fixture.h"

using namespace common;
using namespace paksift::state;

namespace {

// The inside of the panel starts at screen row 5, column 16, and is 54 columns wide.
constexpr int insideTop = 5, insideLeft = 16, insideWidth = 54;

// Cuts the 54 columns inside the border out of one screen row and trims the blanks at the right,
// so an empty row reads as "".
std::string insideRow(int row) {
  return std::string(trimRight(kit::rowText(insideTop + row).substr(insideLeft, insideWidth)));
}

class SettingsPanelTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    inputPacket = "DEMO.QWK";
    searchSettings.searchString1 = "hello";
    searchSettings.searchField1 = FieldSubject;
  }
};

TEST_F(SettingsPanelTest, Forms) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::map<int, std::string> rows;  // inside rows that must read so; others unchecked
  };
  const Case cases[] = {
      {"qwk, one string, screen", [] {},
       {{0, " Current Input File:             (.QWK Files)"},
        {1, "     DEMO.QWK"},
        {2, ""},
        {3, " Current Search String:          (Search Messages)"},
        {4, "     \"hello\" [S]"},
        {5, ""},
        {6, " Current Output Method:"},
        {7, "     Screen"},
        {8, ""}}},
      {"reply packet",
       [] {
         // A reply packet changes both labels: "(.REP Files)" and "(Search Replies)".
         searchSettings.packetKind = PacketRep;
         inputPacket = "DEMO.REP";
       },
       {{0, " Current Input File:             (.REP Files)"},
        {1, "     DEMO.REP"},
        {3, " Current Search String:          (Search Replies)"}}},
      {"no string", [] { searchSettings.searchString1.clear(); }, {{4, ""}, {6, " Current Output Method:"}}},
      {"single search ignores the second string",
       [] {
         // With negationMode 1, only the first string is shown with its field letter. Row 5 stays
         // blank even though a second string is set.
         searchSettings.negationMode = 1;
         searchSettings.searchString1 = "!spam";
         searchSettings.searchString2 = "other";
       },
       {{4, "     \"!spam\" [S]"}, {5, ""}}},
      {"two short strings on one row",
       [] {
         // Two strings that fit are joined by AND on row 4, leaving row 5 blank.
         searchSettings.negationMode = 2;
         searchSettings.logic = 1;
         searchSettings.searchString1 = "abc";
         searchSettings.searchField1 = FieldTo;
         searchSettings.searchString2 = "defgh";
         searchSettings.searchField2 = FieldEntireMessage;
       },
       {{4, "     \"abc\" [T] AND \"defgh\" [E]"}, {5, ""}, {6, " Current Output Method:"}}},
      {"one-row OR, unknown field letter",
       [] {
         searchSettings.negationMode = 3;
         searchSettings.logic = 0;
         searchSettings.searchString1 = "a";
         searchSettings.searchField1 = FieldConference;
         searchSettings.searchString2 = "b";
         // A field number with no letter is shown as [?].
         searchSettings.searchField2 = 9;
       },
       {{4, "     \"a\" [C] OR \"b\" [?]"}}},
      {"long strings take two rows (AND)",
       [] {
         // At these lengths the second string moves to row 5, led by its AND, and the output
         // heading stays on row 6.
         searchSettings.negationMode = 4;
         searchSettings.logic = 1;
         searchSettings.searchString1 = std::string(20, 'x');
         searchSettings.searchField1 = FieldFrom;
         searchSettings.searchString2 = std::string(10, 'y');
         searchSettings.searchField2 = FieldMessageBody;
       },
       {{4, "     \"" + std::string(20, 'x') + "\" [F]"},
        {5, " AND \"" + std::string(10, 'y') + "\" [M]"},
        {6, " Current Output Method:"}}},
      {"long strings take two rows (OR)",
       [] {
         // Logic and the second field keep their starting values, which the panel shows as OR and
         // [E].
         searchSettings.negationMode = 5;
         searchSettings.searchString1 = std::string(15, 'x');
         searchSettings.searchString2 = std::string(15, 'y');
       },
       {{5, "  OR \"" + std::string(15, 'y') + "\" [E]"}}},
      {"filter", [] { searchSettings.filterMode = 1; },
       {{5, "     (Filter this NitWit!)"}, {7, "     Modify MESSAGES.DAT"}}},
      {"ascii new",
       [] {
         // The file name appears on the row below the method.
         searchSettings.outputMethod = OutputAsciiNew;
         searchSettings.outputFile = "out.txt";
       },
       {{7, "     ASCII (New)"}, {8, "     out.txt"}}},
      {"ascii append",
       [] {
         // The file name is shown exactly as typed, case included.
         searchSettings.outputMethod = OutputAsciiAppend;
         searchSettings.outputFile = "Log.Txt";
       },
       {{7, "     ASCII (Append)"}, {8, "     Log.Txt"}}},
      {"printer", [] { searchSettings.outputMethod = OutputPrinter; }, {{7, "     Printer"}}},
      {"new conference",
       [] {
         // The conference name is shown on the row below its label.
         searchSettings.outputMethod = OutputNewConference;
         searchSettings.newConferenceName = "Paksift1";
       },
       {{7, "     New Conference:"}, {8, "     Paksift1"}}},
      {"unknown output method", [] { searchSettings.outputMethod = 7; }, {{7, ""}}},
  };
  // One fixture object runs every case, so each pass must rebuild the state itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rerunning SetUp first and TearDown last keeps the settings a lambda changes from carrying
    // into the next case.
    SetUp();
    c.setup();
    showSettingsPanel();
    // Only the rows a case lists are compared; all others may hold anything.
    for (const auto& [row, text] : c.rows) EXPECT_EQ(insideRow(row), text) << "inside row " << row;
    TearDown();
  }
}

// The border runs from row 4, column 15 to row 14, column 70, so the inside is rows 5 to 13 and
// columns 16 to 69, which is 54 wide.
TEST_F(SettingsPanelTest, WindowTitleAndColours) {
  showSettingsPanel();
  EXPECT_EQ(kit::cellAt(4, 15).ch, 0xD5);  // double horizontal, single vertical border
  EXPECT_EQ(kit::cellAt(14, 70).ch, 0xBE);
  EXPECT_EQ(kit::cellAt(4, 15).attr, colorOf(SettingsBorder));
  EXPECT_EQ(textAt(4, 16, 25), "[Current Search Settings]");
  EXPECT_EQ(kit::cellAt(4, 16).attr, colorOf(SettingsBorder));
  // Labels in the title colour, values in the text colour, the rest of the inside too.
  EXPECT_EQ(kit::cellAt(insideTop, insideLeft + 1).attr, colorOf(SettingsTitle));
  // Column 33 of the first inside row is the "(" of "(.QWK Files)", so that note is drawn in the
  // text colour, not the label colour.
  EXPECT_EQ(kit::cellAt(insideTop, insideLeft + 33).attr, colorOf(SettingsText));
  EXPECT_EQ(kit::cellAt(insideTop + 4, insideLeft + 6).attr, colorOf(SettingsText));
  EXPECT_EQ(kit::cellAt(insideTop + 6, insideLeft + 1).attr, colorOf(SettingsTitle));
  // Row 8 is empty with the Screen method, so column 40 there shows the colour the blank inside is
  // filled with.
  EXPECT_EQ(kit::cellAt(insideTop + 8, insideLeft + 40).attr, colorOf(SettingsTitle));
  // Shadow one row below, two columns right.
  EXPECT_EQ(kit::cellAt(15, 40).attr, colorOf(Shadow));
}

TEST_F(SettingsPanelTest, LaterCallsRedrawTheSameWindowInFront) {
  // A long name is drawn on row 8 first, so the redraw must clear that row.
  searchSettings.outputMethod = OutputNewConference;
  searchSettings.newConferenceName = "LongName";
  showSettingsPanel();
  const kit::WindowHandle panel = kit::activeWindow();
  // This second window becomes the active one and lies over part of the panel.
  kit::openWindow(10, 10, 12, 30, kit::BorderSingle, 0x07, 0x07);
  searchSettings.outputMethod = OutputScreen;
  showSettingsPanel();
  // The redraw brings the panel back as the active window rather than opening a third.
  EXPECT_EQ(kit::activeWindow(), panel);
  EXPECT_EQ(kit::windowCount(), 2);
  EXPECT_EQ(insideRow(7), "     Screen");
  EXPECT_EQ(insideRow(8), "");  // the old second row is gone
  // In front of the other window: its border no longer shows at row 10 column 20.
  EXPECT_EQ(kit::cellAt(10, 20).attr, colorOf(SettingsTitle));
}

}  // namespace
