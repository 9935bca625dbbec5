/*
 * Checks that raw terminal bytes and curses key values become the program's 16-bit key codes, and
 * that the CP437 table maps both ways between bytes and Unicode. decodeInput takes a byte buffer
 * and a flag saying whether more bytes may still arrive. It reports a status, a key and how many
 * leading bytes it used, so a caller can drop that many bytes and call again. Each table-driven
 * test wraps its case in SCOPED_TRACE, so a failure names the input that caused it.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/cp437.h"
#include "kit/key_decode.h"

#include <curses.h>

namespace {

using kit::DecodeStatus;
using kit::KeyCode;
namespace keys = kit::keys;

// One decoding expectation: the input bytes, the key they must give, and how many leading bytes
// the decoder must report as consumed.
struct BytesCase {
  std::string bytes;
  KeyCode key;
  std::size_t length;
};

// Every case is decoded with moreMayCome false, so a lone ESC must resolve to Esc rather than
// wait. For ESC ESC [A only the first byte is consumed, leaving the rest for the next call. ESC
// followed by z or Z gives AltZ in either case. "\x1b[21~" must give the same code that
// decodeCursesKey gives for KEY_F(10).
TEST(KeyDecode, BytesATerminalSendsBecomeDosKeys) {
  const BytesCase cases[] = {
      {"a", 0x1E61, 1},           {"Z", 0x2C5A, 1},          {"+", 0x4E2B, 1},
      {"-", 0x0C2D, 1},           {"=", 0x0D3D, 1},          {" ", 0x3920, 1},
      {"\r", keys::Enter, 1},     {"\n", keys::CtrlEnter, 1}, {"\t", keys::Tab, 1},
      {"\x7f", keys::Backspace, 1}, {"\x08", keys::Backspace, 1},
      {"\x1b[A", keys::Up, 3},    {"\x1b[B", keys::Down, 3},  {"\x1b[C", keys::Right, 3},
      {"\x1b[D", keys::Left, 3},  {"\x1bOA", keys::Up, 3},    {"\x1bOD", keys::Left, 3},
      {"\x1b[H", keys::Home, 3},  {"\x1b[F", keys::End, 3},   {"\x1bOH", keys::Home, 3},
      {"\x1b[1~", keys::Home, 4}, {"\x1b[4~", keys::End, 4},  {"\x1b[5~", keys::PgUp, 4},
      {"\x1b[6~", keys::PgDn, 4}, {"\x1b[2~", keys::Insert, 4}, {"\x1b[3~", keys::Delete, 4},
      {"\x1bOP", keys::F1, 3},    {"\x1b[11~", keys::F1, 5},  {"\x1b[[A", keys::F1, 4},
      {"\x1b[21~", 0x4400, 5},    {"\x1bOM", keys::Enter, 3},
      {"\x1b[27;5;13~", keys::CtrlEnter, 10}, {"\x1b[13;5u", keys::CtrlEnter, 7},
      {"\x1bz", keys::AltZ, 2},   {"\x1bZ", keys::AltZ, 2},   {"\x1b" "1", 0x7800, 2},
      {"\x1b" "0", 0x8100, 2},    {"\x1bx", 0x2D00, 2},
      {"\x1b", keys::Esc, 1},     {"\x1b\x1b[A", keys::Esc, 1},
      {"\xc3\xa9", 0x0082, 2},    // é -> CP437 0x82
      {"\xe2\x96\x91", 0x00B0, 3},  // light shade
      {"\xe2\x88\x9a", 0x00FB, 3},  // check mark
      {"ab", 0x1E61, 1},            // one key at a time
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    // Passing false says the buffer is all there is, so Incomplete is never an acceptable answer
    // here.
    auto d = kit::decodeInput(c.bytes, false);
    EXPECT_EQ(d.status, DecodeStatus::Key);
    EXPECT_EQ(d.key, c.key);
    EXPECT_EQ(d.length, c.length);
  }
}

// Ignored input still reports a length, so the caller can drop exactly those bytes. A whole unused
// CSI sequence goes at once (6 bytes for ESC[1;5A). A broken UTF-8 lead byte drops only itself, so
// the '(' after it is decoded on the next call.
TEST(KeyDecode, UnknownOrUnmappableInputIsSkippedWhole) {
  struct Case { std::string bytes; std::size_t length; };
  const Case cases[] = {
      {"\x1b[1;5A", 6},        // Ctrl-Up: a sequence this program has no use for
      {"\x1b[200~", 6},        // bracketed paste start
      {"\xe4\xb8\xad", 3},     // a character CP437 lacks
      {"\xff", 1},             // not UTF-8
      {"\xc3(", 1},            // broken UTF-8
      {std::string("\0", 1), 1},  // Ctrl-Space
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    auto d = kit::decodeInput(c.bytes, false);
    EXPECT_EQ(d.status, DecodeStatus::Ignored);
    EXPECT_EQ(d.length, c.length);
  }
}

// With moreMayCome true, a prefix of an escape sequence or a partial UTF-8 character returns
// Incomplete so the caller can wait for more. The same prefix with false must resolve to something
// else: a key or Ignored input.
TEST(KeyDecode, ACutSequenceWaitsForMoreWhileMoreMayCome) {
  for (std::string bytes : {"\x1b", "\x1b[", "\x1b[1", "\x1bO", "\xc3", "\xe2\x96"}) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    EXPECT_EQ(kit::decodeInput(bytes, true).status, DecodeStatus::Incomplete);
    EXPECT_NE(kit::decodeInput(bytes, false).status, DecodeStatus::Incomplete);
  }
  // A complete two-byte Alt sequence is returned at once, even though more bytes could still
  // follow.
  EXPECT_EQ(kit::decodeInput("\x1bz", true).key, keys::AltZ);
}

// decodeCursesKey maps curses key constants to the same codes the byte decoder produces. The
// keypad corners KEY_A1 and KEY_C3 act as Home and PgDn. Values with no mapping (F11, mouse,
// resize) give 0.
TEST(KeyDecode, CursesKeyValuesBecomeDosKeys) {
  struct Case { int curses; KeyCode key; };
  const Case cases[] = {
      {KEY_UP, keys::Up},       {KEY_DOWN, keys::Down},       {KEY_LEFT, keys::Left},
      {KEY_RIGHT, keys::Right}, {KEY_HOME, keys::Home},       {KEY_END, keys::End},
      {KEY_PPAGE, keys::PgUp},  {KEY_NPAGE, keys::PgDn},      {KEY_IC, keys::Insert},
      {KEY_DC, keys::Delete},   {KEY_BACKSPACE, keys::Backspace}, {KEY_ENTER, keys::Enter},
      {KEY_F(1), keys::F1},     {KEY_F(2), 0x3C00},           {KEY_F(10), 0x4400},
      {KEY_A1, keys::Home},     {KEY_C3, keys::PgDn},
      {KEY_F(11), 0},           {KEY_MOUSE, 0},               {KEY_RESIZE, 0},
  };
  // The curses value is streamed on failure so the failing case can be found.
  for (const auto& c : cases) EXPECT_EQ(kit::decodeCursesKey(c.curses), c.key) << c.curses;
}

// cp437ToUnicode gives the display character for every byte, including box drawing and the glyphs
// shown for control bytes. unicodeToCp437 returns the byte for a typed character, or -1 when the
// code page lacks it.
TEST(Cp437, ShowsAsUnicodeAndTypedCharactersComeBack) {
  struct Case { std::uint8_t ch; char32_t unicode; };
  const Case cases[] = {
      {0xDA, U'\u250C'}, {0xC4, U'\u2500'}, {0xBC, U'\u255D'}, {0xD6, U'\u2553'},
      {0xB0, U'\u2591'}, {0xDB, U'\u2588'}, {0xDC, U'\u2584'}, {0xFB, U'\u221A'},
      {0x18, U'\u2191'}, {0x19, U'\u2193'}, {0x82, U'\u00E9'}, {0xE1, U'\u00DF'},
      {0x41, U'A'},      {0x00, U' '},      {0x7F, U'\u2302'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kit::cp437ToUnicode(c.ch), c.unicode) << int(c.ch);
    // The reverse lookup is checked only from 0x20 up, leaving out 0x7F. Byte 0x00 displays as a
    // plain space, for example, and typing a space must give back 0x20, not 0.
    if (c.ch >= 0x20 && c.ch != 0x7F) {
      EXPECT_EQ(kit::unicodeToCp437(c.unicode), c.ch) << int(c.ch);
    }
  }
  // Every byte from 0x80 on has its own character, so typing any of them comes back.
  for (int ch = 0x80; ch <= 0xFF; ++ch)
    EXPECT_EQ(kit::unicodeToCp437(kit::cp437ToUnicode(static_cast<std::uint8_t>(ch))), ch);
  // -1 is the answer for a character the code page has no byte for.
  EXPECT_EQ(kit::unicodeToCp437(U'\u4E2D'), -1);
}

}  // namespace
