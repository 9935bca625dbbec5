/*
 * Drives enterConferenceName through a scripted terminal, with two conferences defined and
 * Paksift1 as the default name. The tests check what it stores in searchSettings and which popup,
 * if any, appears. F1 keys pushed into the input take screen shots, so a test can inspect the
 * dialog and popup as drawn.
 */
#include "paksift/packets/conference_name.h"

#include "frame/screen_fixture.h"

using namespace common;
using namespace paksift::packets;
using namespace paksift::state;

namespace {

using kit::keys::Enter;
using kit::keys::Esc;
using kit::keys::F1;

class ConferenceName : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    recordShotsOnF1();
    addConference("Main Board");
    addConference("Fishing");
    searchSettings.newConferenceName = "Paksift1";
  }
};

TEST_F(ConferenceName, EnteredNames) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> keys;  // after the field was cleared
    std::string typed;                // after the keys
    std::string stored;
    std::int16_t method;
    std::string popup;
  };
  // A new name is stored with blanks trimmed and switches output to a new conference. An exact
  // match with an existing conference is refused with a popup, while the same name in other case
  // is accepted. Empty input or Esc keeps the default name and the printer.
  const Case cases[] = {
      {"new name, blanks around it", {kit::keys::Space}, "Hot  ", "Hot", OutputNewConference, ""},
      {"name in use", {}, "Fishing", "Paksift1", OutputPrinter, "That conference name has already been used!"},
      {"in use with other case", {}, "fishing", "fishing", OutputNewConference, ""},
      {"blanks only", {}, "", "Paksift1", OutputPrinter, ""},
      {"Esc", {}, "New", "Paksift1", OutputPrinter, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shots.clear();
    searchSettings.newConferenceName = "Paksift1";
    searchSettings.outputMethod = OutputPrinter;
    // Ten Delete keys clear the prefilled default before typing.
    for (int k = 0; k < 10; ++k) terminal.pushKey(kit::keys::Delete);
    for (auto key : c.keys) terminal.pushKey(key);
    terminal.pushText(c.typed);
    // F1 takes a shot before Enter or Esc ends the field. A popup needs a second F1 and an Enter.
    terminal.pushKeys({F1, std::string_view(c.name) == "Esc" ? Esc : Enter});
    if (!c.popup.empty()) terminal.pushKeys({F1, Enter});
    enterConferenceName();
    EXPECT_EQ(terminal.pending(), 0u);
    EXPECT_EQ(searchSettings.newConferenceName, c.stored);
    EXPECT_EQ(searchSettings.outputMethod, c.method);
    // The second shot, when taken, is the popup's.
    EXPECT_EQ(shots.size() > 1 ? popupIn(shots[1]) : "", c.popup);
    EXPECT_EQ(kit::windowCount(), 0);
  }
}

TEST_F(ConferenceName, Window) {
  terminal.pushKeys({F1, Esc});
  enterConferenceName();
  ASSERT_EQ(shots.size(), 1u);
  const kit::ScreenImage& shot = shots[0];
  // The top-left and bottom-right corners sit at 8,7 and 10,32 in the border colour. The title is
  // on the top edge, the default name is in the text colour, and the shadow is at 11,34.
  EXPECT_EQ(cellIn(shot, 8, 7).ch, 0xD5);
  EXPECT_EQ(cellIn(shot, 10, 32).ch, 0xBE);
  EXPECT_EQ(cellIn(shot, 8, 7).attr, colorOf(ArcnameBorder));
  EXPECT_EQ(textIn(shot, 8, 12, 15), "Conference Name");
  EXPECT_EQ(textIn(shot, 9, 15, 10), "Paksift1");
  EXPECT_EQ(cellIn(shot, 9, 15).attr, colorOf(ArcnameText));
  EXPECT_EQ(cellIn(shot, 11, 34).attr, colorOf(Shadow));
}

}  // namespace
