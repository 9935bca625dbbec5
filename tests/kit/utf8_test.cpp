/*
 * Checks how UTF-8 text maps onto screen cells, one cell per character: decoding into UTF-32 with
 * U+FFFD for anything that cannot take exactly one cell, counting width in cells, cutting with an
 * ellipsis at character boundaries, turning characters into CP437 cells, and writing names inside
 * a window frame.
 */
#include "kit/utf8.h"

#include <gtest/gtest.h>

#include "kit/terminal.h"
#include "kit/window.h"

namespace {

using kit::Cell;

TEST(Utf8Names, EachCharacterTakesOneCell) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u32string chars;
  };
  // Invalid input gives one U+FFFD per bad byte: the overlong pair yields two and the surrogate's
  // three bytes yield three. A valid character that is wide, an emoji or combining still collapses
  // to a single U+FFFD, as does a tab.
  const Case cases[] = {
      {"ASCII", "PAKET.QWK", U"PAKET.QWK"},
      {"Latin and Cyrillic", "\xC3\x9Cn\xD0\x9F", U"\u00DCn\u041F"},
      {"invalid byte", "a\xFF" "b", U"a\uFFFDb"},
      {"cut-off sequence", "a\xD0", U"a\uFFFD"},
      {"overlong form", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"wide CJK", "\xE6\xBC\xA2x", U"\uFFFDx"},
      {"emoji", "\xF0\x9F\x98\x80", U"\uFFFD"},
      {"combining accent", "e\xCC\x81", U"e\uFFFD"},
      {"control byte", "a\tb", U"a\uFFFDb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kit::cellChars(c.utf8), c.chars);
    // Width always equals the decoded character count, replacements included, since each takes one
    // cell.
    EXPECT_EQ(kit::cellWidth(c.utf8), static_cast<int>(c.chars.size()));
  }
}

TEST(Utf8Names, CutBetweenCharactersWithAnEllipsis) {
  const std::string name = "/home/\xD0\x9F\xD0\xB0\xD0\xBA\xD0\xB5\xD1\x82/x.qwk";  // 17 characters
  // At exactly its own width of 17 the name comes back unchanged.
  EXPECT_EQ(kit::cellTail(name, 17), name);
  // Twelve cells: "..." plus the last nine characters, three Cyrillic then "/x.qwk".
  EXPECT_EQ(kit::cellTail(name, 12), "...\xD0\xBA\xD0\xB5\xD1\x82/x.qwk");
  EXPECT_EQ(kit::cellWidth(kit::cellTail(name, 12)), 12);
  // Ten cells: the six of "/home/", one Cyrillic character, then "...".
  EXPECT_EQ(kit::cellHead(name, 10), "/home/\xD0\x9F...");
  EXPECT_EQ(kit::cellHead(name, 17), name);
  // With only two cells the result is a shortened ellipsis and no text at all.
  EXPECT_EQ(kit::cellTail(name, 2), "..");
}

TEST(Utf8Names, CellsKeepCp437WhereItHasTheCharacter) {
  EXPECT_EQ(kit::charCell(U'A', 0x17), (Cell{'A', 0x17}));
  EXPECT_EQ(kit::charCell(U'\u00DC', 0x17), (Cell{0x9A, 0x17}));  // Ü is CP437 0x9A
  // Characters CP437 lacks get '?' as the byte while uni keeps the real code point.
  const Cell cyrillic = kit::charCell(U'\u041F', 0x17);
  EXPECT_EQ(cyrillic.ch, '?');
  EXPECT_EQ(cyrillic.uni, U'\u041F');
  EXPECT_EQ(kit::charCell(U'\uFFFD', 0x17).uni, U'\uFFFD');
}

TEST(Utf8Names, WrittenNamesStayInsideTheFrame) {
  kit::ScriptedTerminal terminal;
  kit::videoInit(terminal);
  // Border on rows 2 to 4 and columns 10 to 17 leaves inside row 3, columns 11 to 16.
  kit::openWindow(2, 10, 4, 17, kit::BorderSingle, 0x1F, 0x17);  // six cells inside
  // Ü, a CJK character and П fill columns 11 to 13, then "abc" fills 14 to 16 and "def" is cut
  // off.
  kit::writeNameAt(0, 0, 0x17, "\xC3\x9C\xE6\xBC\xA2\xD0\x9F" "abcdef");
  EXPECT_EQ(kit::cellAt(3, 11), (Cell{0x9A, 0x17}));
  // The CJK character still takes exactly one cell, as U+FFFD.
  EXPECT_EQ(kit::cellAt(3, 12).uni, U'\uFFFD');
  EXPECT_EQ(kit::cellAt(3, 13).uni, U'\u041F');
  EXPECT_EQ(kit::cellAt(3, 16).ch, 'c');
  EXPECT_EQ(kit::cellAt(3, 17), (Cell{0xB3, 0x1F}));  // the right border is whole
  EXPECT_EQ(kit::putBorderName(" \xD0\x9F ", 1, 1, 0x1F), kit::WinOk);
  // The bottom border row is 4; the leading space puts П at column 12.
  EXPECT_EQ(kit::cellAt(4, 12).uni, U'\u041F');
  // Eight characters do not fit beside a corner: counted as cells, not bytes.
  EXPECT_EQ(kit::putBorderName("\xD0\x9F\xD0\x9F\xD0\x9F\xD0\x9F\xD0\x9F\xD0\x9F\xD0\x9F\xD0\x9F", 1, 1, 0x1F),
            kit::WinTooWide);
  kit::videoShutdown();
}

}  // namespace
