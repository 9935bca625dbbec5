/*
 * Drives the search menus through a scripted terminal. Each test queues keys, calls
 * searchOptionsMenu, chooseSearchField, chooseLogic or defineSearchString, and checks the settings
 * they write. It also checks the screens recorded into shots whenever F1 is pressed. The menus
 * take keys from the queue in order, so a test's key list is the exact path through the windows,
 * and a pending() of zero confirms every key was used. Screen checks read row and column positions
 * from those recorded images.
 */
#include "paksift/search/search_menus.h"

#include <optional>

#include "frame/screen_fixture.h"

using namespace common;
using namespace paksift::packets;
using namespace paksift::search;
using namespace paksift::state;

namespace {

using kit::keys::Down;
using kit::keys::Enter;
using kit::keys::Esc;
using kit::keys::F1;
using kit::keys::Up;

std::uint16_t key(char ch) { return kit::keyForChar(static_cast<std::uint8_t>(ch)); }

class SearchMenus : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    recordShotsOnF1();
  }
  // Slot 0 is left untouched and the strings fill slots 1 upward. The count is one more than the
  // strings given, so three presets give 4.
  void presets(std::vector<std::string> strings) {
    auto& list = programSettings.searchStringList;
    for (std::size_t i = 0; i < strings.size(); ++i) list[i + 1] = strings[i];
    programSettings.searchStringCount = static_cast<std::int16_t>(strings.size() + 1);
  }
  // A new string typed in the entry window (the list, when shown, opens on slot 1).
  void typeNew(const std::string& text, bool listShown) {
    // Up from slot 1 reaches the empty line that opens the entry for a new string.
    if (listShown) terminal.pushKeys({Up, Enter});
    terminal.pushText(text);
    terminal.pushKey(Enter);
  }
};

TEST_F(SearchMenus, NegationFollowsTheLeadingMarks) {
  struct Case {
    std::string first, second;  // second empty: single search
    std::int16_t negation;
  };
  // A leading '!' sets the negation code. A single search gives 0 or 1. Two strings give 2, plus 1
  // for a negated second and plus 2 for a negated first.
  const Case cases[] = {
      {"rain", "", 0}, {"!rain", "", 1}, {"a", "b", 2}, {"a", "!b", 3}, {"!a", "b", 4}, {"!a", "!b", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " " + c.second);
    // SetUp and TearDown are called by hand so each case gets a fresh screen and settings. The
    // SetUp after the loop leaves the fixture's own TearDown a state to undo.
    SetUp();
    searchSettings.filterMode = 1;
    const bool multiple = !c.second.empty();
    // 's' or 'm' picks Single or Multiple Search, then 't' picks the To field. The first string is
    // typed with no list shown.
    terminal.pushKeys({key(multiple ? 'm' : 's'), key('t')});
    typeNew(c.first, false);
    if (multiple) {
      terminal.pushKeys({Down, Enter, key('f')});  // OR, then the field From
      typeNew(c.second, true);
    }
    searchOptionsMenu();
    EXPECT_EQ(searchSettings.searchString1, c.first);
    EXPECT_EQ(searchSettings.searchField1, FieldTo);
    EXPECT_EQ(searchSettings.negationMode, c.negation);
    // filterMode was set to 1 above, and a completed search clears it.
    EXPECT_EQ(searchSettings.filterMode, 0);
    if (multiple) {
      EXPECT_EQ(searchSettings.searchString2, c.second);
      EXPECT_EQ(searchSettings.searchField2, FieldFrom);
      EXPECT_EQ(searchSettings.logic, 0);
    }
    // The panel shows the new definition.
    const std::string shown = "\"" + c.first + "\" [T]" + (multiple ? " OR" : "");
    EXPECT_EQ(textAt(9, 21, static_cast<int>(shown.size())), shown);
    TearDown();
  }
  SetUp();
}

TEST_F(SearchMenus, SequencesStopAtTheFirstEsc) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> keys;
    std::string first;
    std::int16_t field1, negation, filter;
  };
  // Choices made before an Esc are kept. The LOGIC case has already stored "!x", Entire Message
  // and negation 1 when Esc aborts, yet filterMode stays 1. An empty entry keeps the old string
  // but still changes the field.
  const Case cases[] = {
      {"Esc in the pull-down", {Esc}, "old", FieldSubject, 3, 1},
      {"Esc at the field", {key('s'), Esc}, "old", FieldSubject, 3, 1},
      {"Esc at LOGIC", {key('m'), key('e'), key('!'), key('x'), Enter, Esc}, "!x", FieldEntireMessage, 1, 1},
      {"Esc at the entry", {key('f'), key('m'), Esc}, "old", FieldMessageBody, 3, 1},
      {"empty entry", {key('s'), key('e'), Enter}, "old", FieldEntireMessage, 3, 1},
      {"conference without a packet", {key('f'), key('c'), F1, Enter}, "old", FieldConference, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shots.clear();
    searchSettings.searchString1 = "old";
    searchSettings.searchString2 = "two";
    searchSettings.searchField1 = FieldSubject;
    searchSettings.negationMode = 3;
    searchSettings.filterMode = 1;
    // A count of 1 means no presets, so the entry window opens without the list.
    programSettings.searchStringCount = 1;
    for (auto k : c.keys) terminal.pushKey(k);
    searchOptionsMenu();
    EXPECT_EQ(terminal.pending(), 0u);
    EXPECT_EQ(searchSettings.searchString1, c.first);
    EXPECT_EQ(searchSettings.searchField1, c.field1);
    EXPECT_EQ(searchSettings.negationMode, c.negation);
    EXPECT_EQ(searchSettings.filterMode, c.filter);
    EXPECT_EQ(kit::windowCount(), 0);  // and the panel was not drawn
  }
  // Only the conference case presses F1, while the popup about the missing input packet is up.
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(popupIn(shots[0]), "You must define an input packet!");

  // A completed filter sets filterMode; a completed single search clears it again.
  searchSettings.filterMode = 0;
  terminal.pushKeys({key('f'), key('e')});
  typeNew("spam", false);
  searchOptionsMenu();
  EXPECT_EQ(searchSettings.filterMode, 1);
  EXPECT_EQ(textAt(10, 16, 54), "     (Filter this NitWit!)");
}

TEST_F(SearchMenus, APacketWithoutConferencesSaysSo) {
  // Unpacked without a usable CONTROL.DAT: the table holds only stand-ins.
  inputPacket = "NOCTRL.QWK";
  terminal.pushKey(Enter);  // for "Could not find CONTROL.DAT file!"
  // Loading from a directory that does not exist leaves no real conferences, after the queued
  // Enter dismisses the popup.
  loadConferences(std::string(PAKSIFT_BUILD_DIR) + "/no-such-directory/");
  shots.clear();
  searchSettings.searchString1 = "old";
  terminal.pushKeys({key('f'), key('c'), F1, Enter});
  searchOptionsMenu();
  EXPECT_EQ(terminal.pending(), 0u);
  EXPECT_EQ(searchSettings.searchString1, "old");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(popupIn(shots[0]), "This packet lists no conferences!");
}

TEST_F(SearchMenus, StringList) {
  struct Case {
    const char* name;
    std::int16_t count;  // as the settings file gave it
    std::vector<std::uint16_t> keys;
    std::string chosen;
    std::int16_t countAfter;
    std::string slot1, slot9;
    int lastPick;
    std::optional<StringChoice> choice;
  };
  constexpr StringChoice typed{StringChoice::Source::Typed, 0};
  constexpr auto listed = [](int slot) { return StringChoice{StringChoice::Source::Listed, slot}; };
  // A full list has count 10, meaning slot 0 plus nine presets. A new string goes to slot 1 and
  // shifts p1 to p8 down, dropping p9, so slot 9 reads p8, while a count of 4 grows to 5. A count
  // of 30 shows nine slots but is stored unchanged. A count below 1 opens the entry at once and
  // leaves count 2.
  const Case cases[] = {
      {"preset slot 3", 10, {Down, Down, Enter}, "p3", 10, "p1", "p9", 3, listed(3)},
      {"new string into a full list", 10, {Up, Enter, key('n'), Enter}, "n", 10, "n", "p8", 1, typed},
      {"new string into a short list", 4, {Up, Enter, key('n'), Enter}, "n", 5, "n", "", 1, typed},
      {"count above 10 taken as 10", 30, {kit::keys::End, Enter}, "p9", 30, "p1", "p9", 9, listed(9)},
      {"count below 1: entry at once", -3, {key('n'), Enter}, "n", 2, "n", "", 1, typed},
      {"Esc in the list", 10, {Esc}, "old", 10, "p1", "p9", 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    programSettings.searchStringList = {};
    presets({"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"});
    programSettings.searchStringCount = c.count;
    // lastPick1 is reset so each list starts on slot 1, and two Downs land on slot 3.
    lastPick1 = 1;
    searchSettings.searchString1 = "old";
    for (auto k : c.keys) terminal.pushKey(k);
    EXPECT_EQ(defineSearchString(1), c.choice);
    EXPECT_EQ(searchSettings.searchString1, c.chosen);
    EXPECT_EQ(programSettings.searchStringCount, c.countAfter);
    EXPECT_EQ(programSettings.searchStringList[1], c.slot1);
    // Slot 9 is checked only when the list is full.
    if (c.countAfter >= 10) {
      EXPECT_EQ(programSettings.searchStringList[9], c.slot9);
    }
    EXPECT_EQ(lastPick1, c.lastPick);
  }
}

TEST_F(SearchMenus, EmptyEntryStillMovesTheListToSlotOne) {
  presets({"p1", "p2", "p3"});
  terminal.pushKeys({Down, Down, Enter});
  EXPECT_EQ(defineSearchString(2), (StringChoice{StringChoice::Source::Listed, 3}));
  EXPECT_EQ(lastPick2, 3);
  // The second call climbs from slot 3 to the empty line, and Esc then leaves the entry. The call
  // returns nullopt and string #2 keeps p3, while lastPick2 becomes 1 and the count stays 4.
  terminal.pushKeys({Up, Up, Up, Enter, Esc});
  EXPECT_EQ(defineSearchString(2), std::nullopt);
  EXPECT_EQ(lastPick2, 1);
  EXPECT_EQ(searchSettings.searchString2, "p3");
  EXPECT_EQ(programSettings.searchStringCount, 4);
}

TEST_F(SearchMenus, ConferenceNamesAsStrings) {
  inputPacket = "/q/DEMO.QWK";
  const std::string longName(50, 'L');
  const std::string names[] = {"Main Board", "Fishing", longName};
  for (int i = 0; i < 3; ++i) {
    conferenceTable.numbers[i] = static_cast<std::int16_t>(i);
    conferenceTable.names[i] = names[i];
  }
  conferenceTable.highestIndex = 2;
  struct Case {
    int which;
    std::string first;
    int downs;
    std::string chosen;
    std::int16_t negation;
  };
  // With the Conference field, the list shows conference names, and the choice records the row.
  // Negation follows the other string's '!': "!x" gives 4, "x" gives 2, and a single search gives
  // 0. The 50-character name is stored cut to 49.
  const Case cases[] = {
      {1, "", 1, "Fishing", 0},
      {2, "!x", 0, "Main Board", 4},
      {2, "x", 1, "Fishing", 2},
      {1, "", 2, std::string(49, 'L'), 0},
  };
  for (const Case& c : cases) {
    searchSettings.searchString1 = c.first;
    searchSettings.searchField1 = searchSettings.searchField2 = FieldConference;
    for (int i = 0; i < c.downs; ++i) terminal.pushKey(Down);
    terminal.pushKey(Enter);
    EXPECT_EQ(defineSearchString(c.which), (StringChoice{StringChoice::Source::Conference, c.downs}));
    EXPECT_EQ(c.which == 1 ? searchSettings.searchString1 : searchSettings.searchString2, c.chosen);
    EXPECT_EQ(searchSettings.negationMode, c.negation);
  }
  terminal.pushKeys({F1, Esc});
  EXPECT_EQ(defineSearchString(1), std::nullopt);
  const kit::ScreenImage& shot = shots.at(0);
  EXPECT_EQ(cellIn(shot, 2, 24).ch, 0xDA);
  EXPECT_EQ(cellIn(shot, 2, 24).attr, colorOf(StringInputBorder));
  EXPECT_NE(textIn(shot, 2, 24).find("[Conf]"), std::string::npos);
  EXPECT_EQ(cellIn(shot, 21, 24).ch, 0xC0);  // three rows above the bottom row
  EXPECT_EQ(textIn(shot, 3, 25, 10), "Main Board");
  EXPECT_EQ(cellIn(shot, 3, 25).attr, colorOf(StringInputSelectBar));
  EXPECT_EQ(cellIn(shot, 4, 25).attr, colorOf(StringInputText));
}

TEST_F(SearchMenus, Windows) {
  presets({"p1"});
  // The pull-down, the field menu for string #2, the list for string #2 and its help
  // line, then the entry window for string #2.
  terminal.pushKeys({F1, Esc});
  searchOptionsMenu();
  terminal.pushKeys({F1, Esc});
  chooseSearchField(2);
  // The first F1 records the list with its help line. Up and Enter open the entry window, and the
  // second F1 records that window before Esc.
  terminal.pushKeys({F1, Up, Enter, F1, Esc});
  defineSearchString(2);
  terminal.pushKeys({F1, Esc});
  chooseLogic();
  ASSERT_EQ(shots.size(), 5u);

  const kit::ScreenImage& pulldown = shots[0];
  EXPECT_EQ(cellIn(pulldown, 1, 18).ch, 0xD5);
  EXPECT_EQ(cellIn(pulldown, 5, 36).ch, 0xBE);
  EXPECT_EQ(textIn(pulldown, 2, 20, 16), "Single Search");
  EXPECT_EQ(textIn(pulldown, 3, 20, 16), "Multiple Search");
  EXPECT_EQ(textIn(pulldown, 4, 20, 16), "Filter Nitwits");

  const kit::ScreenImage& fields = shots[1];
  EXPECT_EQ(cellIn(fields, 12, 20).ch, 0xD5);
  EXPECT_EQ(cellIn(fields, 19, 39).ch, 0xBE);
  EXPECT_NE(textIn(fields, 12, 20, 20).find("Search Field"), std::string::npos);
  const char* texts[] = {" Entire Message", "       To", "      From", "     Subject", "   Conference",
                         "  Message Body"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(textIn(fields, 13 + i, 22, 17), texts[i]);

  const kit::ScreenImage& list = shots[2];
  EXPECT_EQ(textIn(list, 1, 0), " Select the empty line to define new search string #2");
  // From column 12 on, the help attribute has 0x80 added, while column 11 keeps the plain help
  // colour.
  EXPECT_EQ(cellIn(list, 1, 12).attr, colorOf(MainHelpText) | 0x80);
  EXPECT_EQ(cellIn(list, 1, 11).attr, colorOf(MainHelpText));
  EXPECT_EQ(cellIn(list, 12, 24).ch, 0xDA);
  EXPECT_EQ(cellIn(list, 15, 24).ch, 0xC0);  // two slots
  EXPECT_NE(textIn(list, 12, 24).find("Strings\xC4"), std::string::npos);
  EXPECT_EQ(textIn(list, 14, 25, 14), "p1");
  EXPECT_EQ(cellIn(list, 14, 25).attr, colorOf(StringInputSelectBar));

  const kit::ScreenImage& entry = shots[3];
  EXPECT_EQ(cellIn(entry, 13, 23).ch, 0xDA);
  EXPECT_EQ(cellIn(entry, 15, 75).ch, 0xD9);
  EXPECT_EQ(cellIn(entry, 13, 23).attr, colorOf(MiscInputBorder));
  EXPECT_NE(textIn(entry, 13, 23).find("\xB4" "Enter New Search String #2\xC3"), std::string::npos);
  EXPECT_EQ(textIn(entry, 15, 25, 7), "! = NOT");
  EXPECT_EQ(cellIn(entry, 16, 25).attr, colorOf(Shadow));

  const kit::ScreenImage& logic = shots[4];
  EXPECT_EQ(cellIn(logic, 9, 10).ch, 0xD5);
  EXPECT_EQ(cellIn(logic, 12, 24).ch, 0xBE);
  EXPECT_NE(textIn(logic, 9, 10, 15).find("LOGIC"), std::string::npos);
  EXPECT_EQ(textIn(logic, 10, 12, 12), "    AND");
  EXPECT_EQ(textIn(logic, 11, 12, 12), "    OR");
}

TEST_F(SearchMenus, LogicAndFieldChoices) {
  struct Case {
    std::vector<std::uint16_t> keys;
    std::optional<SearchLogic> result;
    std::int16_t logic;
  };
  // Enter picks AND, stored as 1, and Down then Enter picks OR, stored as 0. An unknown key
  // followed by Esc returns nullopt and leaves the stored 7 untouched.
  const Case cases[] = {{{Enter}, LogicAnd, 1}, {{Down, Enter}, LogicOr, 0}, {{key('x'), Esc}, std::nullopt, 7}};
  for (const Case& c : cases) {
    searchSettings.logic = 7;
    for (auto k : c.keys) terminal.pushKey(k);
    EXPECT_EQ(chooseLogic(), c.result);
    EXPECT_EQ(searchSettings.logic, c.logic);
  }
  // Conference is the fifth item but has code 5; Message Body the sixth with code 4.
  terminal.pushKeys({Down, Down, Down, Down, Enter});
  EXPECT_EQ(chooseSearchField(2), FieldConference);
  EXPECT_EQ(searchSettings.searchField2, FieldConference);
  // A letter key alone selects its field, without Enter.
  terminal.pushKey(key('M'));
  EXPECT_EQ(chooseSearchField(1), FieldMessageBody);
  EXPECT_EQ(searchSettings.searchField1, FieldMessageBody);
}

}  // namespace
