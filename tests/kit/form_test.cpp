// Entry forms and line reading on the scripted terminal.
#include "kit/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/keys.h"
#include "kit/terminal.h"
#include "kit/video.h"
#include "kit/window.h"

namespace {

namespace keys = kit::keys;
using kit::CharClass;
using kit::FormField;

// FieldA is the colour field() gives every field and EditA the editing colour one test sets, so a
// cell's attribute tells which field is being edited.
constexpr std::uint8_t FieldA = 0x30, EditA = 0x4F;

// Each test gets a fresh scripted terminal as the video, a cleared screen and one open window;
// runForm and readLine place fields relative to that window's inside, so inside column 2 lands on
// screen column 13.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::videoInit(term);
    kit::clearScreen(0x07);
    // An entry window: rows 5-8, columns 10-40, single border; inside from (6, 11).
    window = kit::openWindow(5, 10, 8, 40, 0, 0x07, 0x07);
  }
  void TearDown() override { kit::videoShutdown(); }
  // Keys are queued in order before runForm or readLine runs; the tests then check pending() is 0
  // to prove every queued key was consumed and none left over.
  void push(const std::vector<kit::KeyCode>& keys) {
    for (kit::KeyCode k : keys) term.pushKey(k);
  }
  // Reads screen cells back as characters, narrowing each cell's ch to a char, so padding and
  // scrolled text can be compared as strings.
  std::string screenText(int row, int col, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(kit::cellAt(row, col + i).ch));
    return s;
  }

  kit::ScriptedTerminal term;
  kit::WindowHandle window = 0;
};

// Row and column are relative to the window's inside; the text may be shorter than length, and an
// accepted form hands it back padded with spaces to length.
FormField field(int row, int col, int length, CharClass cls, std::string text) {
  FormField f;
  f.row = row;
  f.col = col;
  f.length = length;
  f.cls = cls;
  f.text = std::move(text);
  f.attr = FieldA;
  return f;
}

TEST(CharClassTest, AllowsTheCharactersOfEachClass) {
  struct Case { CharClass cls; std::uint8_t ch; bool allowed; };
  const Case cases[] = {
      {CharClass::Any, 'a', true},         {CharClass::Any, '*', true},
      {CharClass::Any, 0xE9, true},        {CharClass::Any, 0x0D, false},
      {CharClass::Printable, ' ', true},   {CharClass::Printable, '~', true},
      {CharClass::Printable, 0x7F, false}, {CharClass::Printable, 0xE9, false},
      {CharClass::Printable, 0x1F, false}, {CharClass::FileName, '/', true},
      {CharClass::FileName, ':', true},    {CharClass::FileName, '.', true},
      {CharClass::FileName, '_', true},    {CharClass::FileName, 0x09, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kit::charAllowed(c.cls, c.ch), c.allowed)
        << "class " << static_cast<int>(c.cls) << " char " << int(c.ch);
  // Beside the cases above, each of these characters is refused in a file name, while '/', ':',
  // '.' and '_' pass.
  for (char ch : std::string("*?;,=+<>|[]\""))
    EXPECT_FALSE(kit::charAllowed(CharClass::FileName, static_cast<std::uint8_t>(ch))) << ch;
}

// With length 8 the FileName case keeps "c:/x" and "y", drops the rest, and pads "c:/xy" with
// three spaces to make eight characters.
TEST_F(FormTest, TypedCharactersFollowTheFieldClass) {
  struct Case { CharClass cls; std::string typed; std::string result; };
  const Case cases[] = {
      {CharClass::Any, "a*b\xE9", "a*b\xE9    "},
      {CharClass::Printable, "a*b\xE9" "c", "a*bc    "},
      {CharClass::FileName, "c:/x*?;,=+<>|[]\"y", "c:/xy   "},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.typed);
    FormField f = field(0, 2, 8, tc.cls, "");
    term.pushText(tc.typed);
    term.pushKey(keys::Enter);
    EXPECT_EQ(kit::runForm({&f, 1}), 0);
    EXPECT_EQ(f.text, tc.result);
  }
}

// Every case starts from "abcd" in a 6-wide field in overwrite mode. In "Right stops on the last
// position", End puts the cursor at 4 and the first Right moves it to 5; further Rights stay
// there, x lands at 5 and y overwrites it, giving "abcd y".
TEST_F(FormTest, EditingKeysChangeTheField) {
  struct Case { const char* name; std::vector<kit::KeyCode> keys; std::string result; };
  const kit::KeyCode x = kit::keyForChar('x'), y = kit::keyForChar('y'), z = kit::keyForChar('z');
  const Case cases[] = {
      {"overwrite at position 0", {x}, "xbcd  "},
      {"End goes behind the text", {keys::End, x}, "abcdx "},
      {"Right then Backspace", {keys::Right, keys::Backspace}, "bcd   "},
      {"Backspace at the start does nothing", {keys::Backspace}, "abcd  "},
      {"Delete under the cursor", {keys::Right, keys::Delete}, "acd   "},
      {"Left stops at the start", {keys::Left, x}, "xbcd  "},
      {"Right stops on the last position", {keys::End, keys::Right, keys::Right, keys::Right, x, y},
       "abcd y"},
      {"Insert shifts right", {keys::Insert, x}, "xabcd "},
      {"Insert never pushes text out", {keys::Insert, x, y, z}, "xyabcd"},
      {"Insert toggles back to overwrite", {keys::Insert, keys::Insert, x}, "xbcd  "},
      {"Home after moving", {keys::End, keys::Home, y}, "ybcd  "},
      {"extended keys type nothing", {keys::F1, keys::PgDn}, "abcd  "},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    FormField f = field(0, 2, 6, CharClass::Any, "abcd");
    push(tc.keys);
    // Ctrl-Enter accepts from any position, so it ends each case without moving between fields.
    term.pushKey(keys::CtrlEnter);
    EXPECT_EQ(kit::runForm({&f, 1}), 0);
    EXPECT_EQ(f.text, tc.result);
    EXPECT_EQ(term.pending(), 0u);
  }
}

// Two fields: any accepted case pads both, even an untouched one ("cd" becomes "cd  "), while Esc
// returns -1 and leaves both texts unpadded, as they were passed.
TEST_F(FormTest, EnterAndCtrlEnterAcceptEscLeavesTexts) {
  struct Case {
    const char* name;
    std::vector<kit::KeyCode> keys;
    int result;
    std::string first, second;
  };
  const kit::KeyCode x = kit::keyForChar('x'), y = kit::keyForChar('y');
  const Case cases[] = {
      {"Enter moves on, Enter on the last accepts", {x, keys::Enter, y, keys::Enter}, 0, "xb   ",
       "yd  "},
      {"Ctrl-Enter accepts from the first field", {x, keys::CtrlEnter}, 0, "xb   ", "cd  "},
      {"Tab moves on and wraps", {keys::Tab, keys::Tab, x, keys::CtrlEnter}, 0, "xb   ", "cd  "},
      {"Down moves on, Up moves back", {keys::Down, y, keys::Up, x, keys::CtrlEnter}, 0, "xb   ",
       "yd  "},
      {"Up wraps to the last field", {keys::Up, x, keys::Enter}, 0, "ab   ", "xd  "},
      {"Esc leaves the texts as passed", {x, keys::Enter, y, keys::Esc}, -1, "ab", "cd"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    FormField fields[] = {field(0, 2, 5, CharClass::Printable, "ab"),
                          field(1, 2, 4, CharClass::Printable, "cd")};
    push(tc.keys);
    EXPECT_EQ(kit::runForm(fields), tc.result);
    EXPECT_EQ(fields[0].text, tc.first);
    EXPECT_EQ(fields[1].text, tc.second);
    EXPECT_EQ(term.pending(), 0u);
  }
}

// The F1 hot key takes a snapshot without reaching the form: once at the start, once after two
// Rights (column 13 + 2 = 15), once after Enter moved to the second field on row 7.
TEST_F(FormTest, FieldsAreDrawnPaddedWithTheCursorAtTheEditingPosition) {
  FormField fields[] = {field(0, 2, 5, CharClass::Any, "ab"), field(1, 2, 4, CharClass::Any, "cd")};
  fields[0].editAttr = EditA;
  kit::hideCursor();
  struct Seen { std::string first, second; std::uint8_t firstAttr, secondAttr; int row, col; bool shown; };
  std::vector<Seen> seen;
  kit::setHotKey(keys::F1, [&] {
    seen.push_back({screenText(6, 13, 5), screenText(7, 13, 4), kit::cellAt(6, 13).attr,
                    kit::cellAt(7, 13).attr, kit::cursorRow(), kit::cursorCol(),
                    kit::cursorVisible()});
  });
  push({keys::F1, keys::Right, keys::Right, keys::F1, keys::Enter, keys::F1, keys::Esc});
  EXPECT_EQ(kit::runForm(fields), -1);
  ASSERT_EQ(seen.size(), 3u);
  // Window inside starts at screen (6, 11); the fields at inside column 2.
  EXPECT_EQ(seen[0].first, "ab   ");
  EXPECT_EQ(seen[0].second, "cd  ");
  EXPECT_EQ(seen[0].firstAttr, EditA) << "field being edited";
  EXPECT_EQ(seen[0].secondAttr, FieldA);
  EXPECT_EQ(seen[0].row, 6);
  EXPECT_EQ(seen[0].col, 13);
  EXPECT_TRUE(seen[0].shown);
  EXPECT_EQ(seen[1].col, 15);
  EXPECT_EQ(seen[2].row, 7);
  EXPECT_EQ(seen[2].col, 13);
  EXPECT_EQ(seen[2].firstAttr, FieldA) << "left field back in its colour";
  // runForm showed the cursor while editing and hides it again on return, since the test hid it
  // beforehand.
  EXPECT_FALSE(kit::cursorVisible()) << "cursor visibility put back";
}

// The window's inside spans screen columns 11 to 39, so a field from inside column 2 starts at
// screen column 13 and can show 27 cells.
TEST_F(FormTest, LongFieldScrollsInsideTheWindow) {
  // Inside is 29 columns; a 40-character field from column 2 shows 27 of them.
  FormField f = field(0, 2, 40, CharClass::Printable, "");
  const std::string typed = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string shown;
  int cursorCol = -1;
  kit::setHotKey(keys::F1, [&] {
    shown = screenText(6, 13, 27);
    cursorCol = kit::cursorCol();
  });
  term.pushText(typed);
  push({keys::F1, keys::Enter});
  EXPECT_EQ(kit::runForm({&f, 1}), 0);
  EXPECT_EQ(f.text, typed + "    ");
  // After 36 characters the cursor sits at position 36, in the last shown cell, so the view holds
  // the last 36 + 1 - 27 = 10 onward, 26 characters, then the blank cursor cell.
  EXPECT_EQ(shown, typed.substr(typed.size() + 1 - 27) + " ");
  EXPECT_EQ(cursorCol, 39) << "cursor on the last shown column, inside the window";
}

// readLine reads at the window's current cursor, which each case moves so the text starts at
// screen row 6, column 12, and it returns 0 on Enter and -1 on Esc.
TEST_F(FormTest, ReadLineReadsAtTheWindowCursor) {
  struct Case {
    const char* name;
    std::string typed;
    std::vector<kit::KeyCode> after;
    int maxLen;
    CharClass cls;
    int result;
    std::string text;
  };
  const Case cases[] = {
      {"Enter ends", "hello", {keys::Enter}, 45, CharClass::Printable, 0, "hello"},
      {"Backspace deletes", "hellp", {keys::Backspace, kit::keyForChar('o'), keys::Enter}, 45,
       CharClass::Printable, 0, "hello"},
      {"at most maxLen characters", "abcdefg", {keys::Enter}, 5, CharClass::Printable, 0, "abcde"},
      {"class filters", "a\xE9\x01" "b", {keys::Enter}, 45, CharClass::Printable, 0, "ab"},
      {"Esc keeps the text", "abc", {keys::Esc}, 45, CharClass::Printable, -1, "orig"},
      {"empty line", "", {keys::Enter}, 45, CharClass::Printable, 0, ""},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    kit::clearWindow();
    kit::gotoXY(0, 1);
    // Only the Esc case starts from a non-empty text, to show that Esc leaves the passed text as
    // it was.
    std::string text = tc.name == std::string("Esc keeps the text") ? "orig" : "";
    term.pushText(tc.typed);
    push(tc.after);
    EXPECT_EQ(kit::readLine(text, tc.maxLen, tc.cls, 0x1F), tc.result);
    EXPECT_EQ(text, tc.text);
    if (tc.result == 0) {
      // The cell after the text is checked too, expected blank.
      EXPECT_EQ(screenText(6, 12, static_cast<int>(tc.text.size()) + 1), tc.text + " ");
      if (!tc.text.empty()) {
        EXPECT_EQ(kit::cellAt(6, 12).attr, 0x1F);
      }
    }
  }
}

}  // namespace

namespace {

// In a name field each UTF-8 character takes one position and one cell; Backspace deletes a whole
// multi-byte character, a key code below 0x100 is typed as its CP437 character encoded in UTF-8,
// and an invalid byte counts as one position and is kept.
TEST_F(FormTest, ANameFieldHoldsUtf8OneCharacterAPosition) {
  struct Case {
    const char* name;
    std::string start;
    std::vector<kit::KeyCode> keys;
    std::string accepted;  // without the padding
  };
  const std::string paket = "/\xD0\x9F\xD0\xB0\xD0\xBA\xD0\xB5\xD1\x82";  // "/Пакет"
  const Case cases[] = {
      {"unchanged", paket, {keys::Enter}, paket},
      {"typed after it in UTF-8", paket, {keys::End, 0x0082, 0x1E61, keys::Enter},
       paket + "\xC3\xA9" "a"},  // CP437 0x82 is é
      {"a character deleted whole", paket, {keys::End, keys::Backspace, keys::Enter},
       "/\xD0\x9F\xD0\xB0\xD0\xBA\xD0\xB5"},
      {"an invalid byte kept as it was", "a\xFF" "b", {keys::Right, keys::Right, 0x3062, keys::Enter},
       "a\xFF" "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormField field;
    field.col = 1;
    field.length = 12;
    field.name = true;
    field.text = c.start;
    push(c.keys);
    ASSERT_EQ(kit::runForm(std::span(&field, 1)), 0);
    // Trailing padding is stripped before comparing; an all-blank text gives npos, and npos + 1
    // wraps to 0, so the substring is empty.
    const std::size_t end = field.text.find_last_not_of(' ');
    EXPECT_EQ(field.text.substr(0, end + 1), c.accepted);
  }
  // Shown one cell a character: "/Пакет" takes six cells, the rest of the field blank.
  FormField field;
  field.col = 1;
  field.length = 12;
  field.name = true;
  field.text = paket + "\xFF";
  push({keys::Enter});
  // The return value is ignored here; only the drawn cells are checked.
  kit::runForm(std::span(&field, 1));
  EXPECT_EQ(kit::cellAt(6, 12).ch, '/');
  EXPECT_EQ(kit::cellAt(6, 13).uni, U'\u041F');
  EXPECT_EQ(kit::cellAt(6, 17).uni, U'\u0442');
  EXPECT_EQ(kit::cellAt(6, 18).uni, U'\uFFFD');
  EXPECT_EQ(kit::cellAt(6, 19).ch, ' ');
}

}  // namespace
