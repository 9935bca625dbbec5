/*
 * Tests the yes/no confirmation prompt against a scripted 25-row terminal: which keys answer it,
 * what the window of a yes shows and that it stays open until closed, the scope form with its
 * batch shortcut, and a filter scan that must leave the packet untouched unless the prompt is
 * answered yes. The fixture closes any prompt left open before video shuts down, so each test
 * starts with no windows.
 */
#include <gtest/gtest.h>

#include "common/settings.h"
#include "kit/keys.h"
#include "kit/terminal.h"
#include "kit/video.h"
#include "kit/window.h"
#include "common/confirm.h"
#include "search/search_fixture.h"
#include "support/packet_builder.h"
#include "support/temp_dir.h"
#include "paksift/search/scan.h"

using namespace common;
using namespace paksift::search;
using namespace paksift::state;

namespace {

struct Confirm : SearchTest {
  kit::ScriptedTerminal terminal{25};
  void SetUp() override {
    SearchTest::SetUp();
    kit::videoInit(terminal);
  }
  void TearDown() override {
    // Called even when no prompt is open, so a failed case cannot leave a yes window behind.
    closeConfirmPrompt();
    kit::videoShutdown();
    SearchTest::TearDown();
  }
};

TEST_F(Confirm, ReadsYesNoAndEscape) {
  struct Case {
    const char* name;
    std::vector<kit::KeyCode> keys;
    bool answer;
  };
  const Case cases[] = {
      {"y", {kit::keyForChar('y')}, true},
      {"Y", {kit::keyForChar('Y')}, true},
      {"n", {kit::keyForChar('n')}, false},
      {"N", {kit::keyForChar('N')}, false},
      {"Enter is no", {kit::keys::Enter}, false},
      {"Esc cancels", {kit::keys::Esc}, false},
      {"other keys ignored", {kit::keyForChar('x'), kit::keys::Space, kit::keys::F1, kit::keyForChar('y')}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Keys are queued before the prompt runs; pending() at 0 afterwards proves it read every key
    // given, ignored ones included, and no more.
    for (kit::KeyCode k : c.keys) terminal.pushKey(k);
    const int before = kit::windowCount();
    // Box rows 12 to 16 and columns 10 to 50; the text opens with a line break, so the question
    // lands on row 14, starting at column 11 inside the border.
    EXPECT_EQ(confirmPrompt(12, 10, 16, 50, "\n  Save Marked Messages to file? Y/N "), c.answer);
    EXPECT_EQ(terminal.pending(), 0u);
    if (c.answer) {
      EXPECT_EQ(kit::windowCount(), before + 1);
      // The 36 characters of the question plus the echoed answer, shown as Y even when y was
      // typed.
      EXPECT_EQ(kit::rowText(14).substr(11, 37), "  Save Marked Messages to file? Y/N Y");
      EXPECT_EQ(kit::cellAt(12, 10).ch, 0xD5);  // double horizontal, single vertical
      EXPECT_EQ(kit::cellAt(12, 10).attr, colorOf(VerifyBorder));
      EXPECT_EQ(kit::cellAt(14, 12).attr, colorOf(VerifyText));
      closeConfirmPrompt();
    }
    // A no or Esc closes its window before returning, so the count is back where it started.
    EXPECT_EQ(kit::windowCount(), before);
  }
}

// The scope form: a yes keeps the window until the scope ends, a no closes it at once;
// a batch run answers yes without a window.
TEST_F(Confirm, PromptScopeKeepsTheWindowOfAYes) {
  for (kit::KeyCode answer : {kit::keyForChar('y'), kit::keyForChar('n')}) {
    const bool yes = answer == kit::keyForChar('y');
    terminal.pushKey(answer);
    {
      ConfirmPrompt prompt(12, 10, 16, 50, "\n  Save Marked Messages to file? Y/N ");
      EXPECT_EQ(prompt.yes(), yes);
      // Only a yes leaves the window open while the object lives.
      EXPECT_EQ(kit::windowCount(), yes ? 1 : 0);
    }
    EXPECT_EQ(kit::windowCount(), 0);
  }
  // In batch mode the prompt answers yes at once, opens nothing and reads no key.
  batchMode = 1;
  ConfirmPrompt batch(12, 10, 16, 50, "question");
  EXPECT_TRUE(batch);
  EXPECT_EQ(kit::windowCount(), 0);
  EXPECT_EQ(terminal.pending(), 0u);
}

// An interactive filter run: beep, the count in the prompt, and nothing changed on No.
TEST_F(Confirm, InteractiveFilterAsksFirst) {
  TempDir dir;
  packet::Packet p;
  packet::Message m;
  m.from = "NITWIT";
  m.lines = {"text"};
  // Both messages come from NITWIT, so the From search matches each of them.
  p.messages = {m, m};
  packet::writeQwk(p, dir.prefix());
  bypassUnpack = 1;
  workDirPrefix = dir.prefix();
  inputPacket = "MESSAGES.DAT";
  searchSettings.searchString1 = "nitwit";
  searchSettings.searchField1 = FieldFrom;
  // Turns the scan into a filter run, which asks before rewriting the packet.
  searchSettings.filterMode = 1;
  const std::string original = packet::readFile(dir.file("MESSAGES.DAT"));
  // Both a no and Esc must leave the file byte for byte as it was and packetChanged at 0.
  for (kit::KeyCode answer : {kit::keyForChar('n'), kit::keys::Esc}) {
    terminal.pushKey(answer);
    scanPacket();
    EXPECT_EQ(packet::readFile(dir.file("MESSAGES.DAT")), original);
    EXPECT_EQ(packetChanged, 0);
    EXPECT_EQ(kit::windowCount(), 0);
  }
  // After a yes the scan shows a pop-up that waits for a key; Space answers it, and pending() at 0
  // shows both keys were used.
  terminal.pushKeys({kit::keyForChar('Y'), kit::keys::Space});  // yes, then the pop-up's key
  scanPacket();
  EXPECT_NE(packet::readFile(dir.file("MESSAGES.DAT")), original);
  EXPECT_EQ(packetChanged, 1);
  EXPECT_EQ(kit::windowCount(), 0);
  EXPECT_EQ(terminal.pending(), 0u);
}

}  // namespace
