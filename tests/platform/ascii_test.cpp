#include "platform/ascii.h"

#include <gtest/gtest.h>

namespace {

// Only the 52 ASCII letters change case; the bytes beside them in the table and every
// byte above 0x7F (CP437 letters such as 0x80 C-cedilla and 0x84 a-umlaut) stay.
TEST(Ascii, FoldsOnlyAsciiLetters) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool upper = b >= 'A' && b <= 'Z', lower = b >= 'a' && b <= 'z';
    SCOPED_TRACE(b);
    EXPECT_EQ(platform::asciiUpper(c), lower ? static_cast<char>(b - 32) : c);
    EXPECT_EQ(platform::asciiLower(c), upper ? static_cast<char>(b + 32) : c);
  }
}

TEST(Ascii, SameNoCase) {
  struct Case {
    std::string_view a, b;
    bool same;
  };
  const Case cases[] = {
      {"CONTROL.DAT", "control.dat", true},
      {"Qwk@[`{", "qWK@[`{", true},
      {"@", "`", false},  // 0x40 and 0x60 differ by the case bit but are no letters
      {"[", "{", false},
      {"\x80", "\x87", false},  // CP437 C-cedilla and c-cedilla are not folded
      {"abc", "abcd", false},
      {"", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
    EXPECT_EQ(platform::sameNoCase(c.a, c.b), c.same);
  }
}

}  // namespace
