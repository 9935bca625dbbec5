/*
 * Exercises key reading on top of a ScriptedTerminal. Queued text, key codes and mouse events are
 * played back through getKey, keyWaiting, nextEvent and waitKeyOrButton. The fixture opens video
 * on the scripted terminal before each test and shuts it down afterwards. Reading past the end of
 * the script throws ScriptExhausted, which the tests use to show that nothing more was consumed
 * than expected.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kit/keys.h"
#include "kit/terminal.h"
#include "kit/video.h"

namespace {

using namespace kit;

// The second constructor argument says whether the terminal has a mouse; MouseSupportNeedsAMouse
// passes false to get one without.
class KeysTest : public ::testing::Test {
 protected:
  void SetUp() override { videoInit(terminal); }
  void TearDown() override { videoShutdown(); }
  ScriptedTerminal terminal{25, true};
};

// keyForChar gives a character's PC key code. 'a' and 'A' share the high byte 0x1E and keep the
// character in the low byte. Control bytes 0x01 and 0x1A share their high bytes with 'a' and 'z'.
// Bytes with no key give 0: NUL, 0x7F and the high bytes checked here.
TEST(KeyForChar, GivesThePcKeyCodeOfACharacter) {
  struct Case { std::uint8_t ch; KeyCode key; };
  const Case cases[] = {
      {'a', 0x1E61}, {'A', 0x1E41}, {'z', 0x2C7A}, {'Q', 0x1051}, {'m', 0x326D},
      {'1', 0x0231}, {'0', 0x0B30}, {'!', 0x0221}, {')', 0x0B29},
      {'+', 0x4E2B}, {'-', 0x0C2D}, {'=', 0x0D3D}, {'_', 0x0C5F},
      {' ', 0x3920}, {'/', 0x352F}, {'?', 0x353F}, {'.', 0x342E}, {';', 0x273B},
      {'\'', 0x2827}, {'[', 0x1A5B}, {'}', 0x1B7D}, {'\\', 0x2B5C}, {'~', 0x297E},
      {'\r', keys::Enter}, {'\n', keys::CtrlEnter}, {0x1B, keys::Esc}, {0x08, keys::Backspace},
      {0x09, keys::Tab}, {0x01, 0x1E01}, {0x1A, 0x2C1A},
      {0x00, 0}, {0x82, 0}, {0xFB, 0}, {0x7F, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(keyForChar(c.ch), c.key) << int(c.ch);
}

// pushText queues each character as its key code, so '+' comes back as KeypadPlus. The fourth read
// finds the script empty and throws rather than blocking.
TEST_F(KeysTest, ScriptedTerminalQueuesTextWithScanCodes) {
  terminal.pushText("a+\r");
  EXPECT_EQ(getKey(), 0x1E61);
  EXPECT_EQ(getKey(), keys::KeypadPlus);
  EXPECT_EQ(getKey(), keys::Enter);
  EXPECT_THROW(getKey(), ScriptExhausted);
}

// A hot key's handler runs inside getKey and the hot key itself is never returned: two AltZ
// presses run the handler twice before Esc is handed back, and nothing is left queued. After
// clearHotKeys, AltZ is an ordinary key again.
TEST_F(KeysTest, HotKeyRunsInsideGetKeyAndIsConsumed) {
  int calls = 0;
  setHotKey(keys::AltZ, [&] { ++calls; });
  terminal.pushKeys({keys::AltZ, keys::AltZ, keys::Esc});
  EXPECT_EQ(getKey(), keys::Esc);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(terminal.pending(), 0u);

  clearHotKeys();
  terminal.pushKey(keys::AltZ);
  EXPECT_EQ(getKey(), keys::AltZ);
  EXPECT_EQ(calls, 2);
}

// The handler may call getKey itself. The key it reads (0x1E61) goes to the handler, so the outer
// getKey returns only Enter.
TEST_F(KeysTest, HotKeyHandlerMayReadKeysItself) {
  std::vector<KeyCode> seen;
  setHotKey(keys::AltZ, [&] { seen.push_back(getKey()); });
  terminal.pushKeys({keys::AltZ, 0x1E61, keys::Enter});
  EXPECT_EQ(getKey(), keys::Enter);
  EXPECT_EQ(seen, std::vector<KeyCode>{0x1E61});
}

// With support on, each move is compared with the previous position and becomes an arrow along the
// larger change. From (9,45) to (10,40) the row changes by 1 and the column by 5, so the result is
// Left. A button-1 press gives Enter and a button-2 press gives Esc. Releases, standing still and
// a button-4 (middle) press give nothing.
TEST_F(KeysTest, MouseActsAsKeysWhenSupportIsOn) {
  setMouseSupport(true);
  ASSERT_TRUE(mouseSupport());
  struct Case { MouseEvent event; KeyCode key; };  // key 0: the event gives no key
  const Case cases[] = {
      {{10, 40, 0, false}, 0},             // first position: nothing to compare with
      {{11, 40, 0, false}, keys::Down},
      {{9, 41, 0, false}, keys::Up},
      {{9, 45, 0, false}, keys::Right},
      {{10, 40, 0, false}, keys::Left},    // mostly sideways
      {{10, 40, 0, false}, 0},             // no movement
      {{10, 40, 1, true}, keys::Enter},
      {{10, 40, 0, false}, 0},             // release
      {{10, 40, 2, true}, keys::Esc},
      {{10, 40, 4, true}, 0},              // middle button: no key
  };
  for (const auto& c : cases) terminal.pushMouse(c.event);
  // 0xFFFF ends the loop below: reading stops when it comes back, so every key the mouse events
  // produce is collected without running into ScriptExhausted.
  terminal.pushKey(0xFFFF);  // end marker
  std::vector<KeyCode> expected;
  for (const auto& c : cases)
    if (c.key) expected.push_back(c.key);
  expected.push_back(0xFFFF);
  std::vector<KeyCode> got;
  while (got.empty() || got.back() != 0xFFFF) got.push_back(getKey());
  EXPECT_EQ(got, expected);
}

// Without setMouseSupport(true), mouse events are passed over and the key behind them comes
// through.
TEST_F(KeysTest, MouseIsIgnoredWithoutSupport) {
  terminal.pushMouse({5, 5, 1, true});
  terminal.pushMouse({6, 5, 0, false});
  terminal.pushKey(keys::Tab);
  EXPECT_EQ(getKey(), keys::Tab);
}

// The fixture's session is shut down first so a new one can be opened on a terminal with no mouse;
// turning support on there has no effect.
TEST_F(KeysTest, MouseSupportNeedsAMouse) {
  videoShutdown();
  ScriptedTerminal noMouse(25, false);
  videoInit(noMouse);
  setMouseSupport(true);
  EXPECT_FALSE(mousePresent());
  EXPECT_FALSE(mouseSupport());
}

// waitKeyOrButton returns on a button press, not on movement, and leaves later input queued, so
// Tab is still pending. A hot key met while waiting runs its handler without ending the wait; the
// next key (0x1E61) ends it, leaving Esc.
TEST_F(KeysTest, WaitKeyOrButtonIgnoresMovementAndTakesAPress) {
  setMouseSupport(true);
  terminal.pushMouse({1, 1, 0, false});
  terminal.pushMouse({2, 1, 0, false});
  terminal.pushMouse({2, 1, 2, true});
  terminal.pushKey(keys::Tab);
  waitKeyOrButton();
  EXPECT_EQ(terminal.pending(), 1u);
  EXPECT_EQ(getKey(), keys::Tab);

  int calls = 0;
  setHotKey(keys::AltZ, [&] { ++calls; });
  terminal.pushKeys({keys::AltZ, 0x1E61, keys::Esc});
  waitKeyOrButton();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(getKey(), keys::Esc);
  EXPECT_THROW(waitKeyOrButton(), ScriptExhausted);
}

// keyWaiting reports false while a mouse event is at the front, even with a key behind it. Once
// nextEvent(0) takes the event, keyWaiting sees the key without consuming it, as the repeated call
// shows.
TEST_F(KeysTest, KeyWaitingPeeksAndLeavesAMouseEventInFront) {
  setMouseSupport(true);
  terminal.pushMouse({3, 4, 4, true});
  terminal.pushKey(keys::Down);
  EXPECT_FALSE(keyWaiting());  // a mouse event is first
  const Event mouse = nextEvent(0);
  ASSERT_TRUE(mouse.isMouse());
  EXPECT_EQ(mouse.mouse.row, 3);
  EXPECT_TRUE(mouse.isPress(MouseButton::Middle));
  EXPECT_TRUE(keyWaiting());  // the key stays queued
  EXPECT_TRUE(keyWaiting());
  EXPECT_EQ(getKey(), keys::Down);
  EXPECT_THROW(keyWaiting(), ScriptExhausted);
}

// keyWaiting reads Up ahead. flushKeys discards that read-ahead but not what is still in the
// terminal's script, so Down is next.
TEST_F(KeysTest, FlushKeysDropsLookAheadButNotQueuedScript) {
  terminal.pushKeys({keys::Up, keys::Down});
  EXPECT_TRUE(keyWaiting());  // Up is now read ahead
  flushKeys();
  EXPECT_EQ(getKey(), keys::Down);
}

// With no video session, reads return Esc or report no key instead of waiting forever.
TEST(KeysWithoutTerminal, ReadingReturnsInsteadOfHanging) {
  videoShutdown();
  EXPECT_EQ(getKey(), keys::Esc);
  waitKeyOrButton();
  EXPECT_FALSE(keyWaiting());
  EXPECT_TRUE(nextEvent(0).isKey(keys::Esc));
}

// getKey sends pending screen output to the terminal before it waits, so the fillRect change costs
// exactly one draw.
TEST_F(KeysTest, GetKeyFlushesTheScreenFirst) {
  fillRect(0, 0, 0, 0, 'x', 7);
  int before = terminal.draws();
  terminal.pushKey(keys::Esc);
  getKey();
  EXPECT_EQ(terminal.draws(), before + 1);
}

}  // namespace
