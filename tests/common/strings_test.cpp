/*
 * Checks the string helpers on fixed inputs. It covers trimming whitespace (blanks, tabs and line
 * and page controls) from the right or from both ends, upper-casing that changes only a to z, and
 * fitting a string to a width.
 */
#include "common/strings.h"

#include <gtest/gtest.h>

using namespace common;

namespace {

TEST(Strings, Trim) {
  struct Case {
    std::string_view in, right, both;
  };
  const Case cases[] = {
      {"", "", ""},
      {"  \t\r\n\v\f", "", ""},
      {"  a b  \r\n", "  a b", "a b"},
      {"x", "x", "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trimRight(c.in), c.right) << '"' << c.in << '"';
    EXPECT_EQ(trim(c.in), c.both) << '"' << c.in << '"';
  }
}

TEST(Strings, UpperAsciiTouchesOnlyAToZ) {
  EXPECT_EQ(upperAscii("out.txt_az{}@`"), "OUT.TXT_AZ{}@`");
  EXPECT_EQ(upperAscii("\x84\x94"), "\x84\x94");  // CP437 letters stay
  std::string text = "mixed Case";
  upperAsciiInPlace(text);
  EXPECT_EQ(text, "MIXED CASE");
}

TEST(Strings, PadAndClip) {
  EXPECT_EQ(padRight("ab", 4), "ab  ");
  // padRight also cuts a longer string down to the width, so both calls here end four characters
  // long.
  EXPECT_EQ(padRight("abcdef", 4), "abcd");
  EXPECT_EQ(clip("abcdef", 3), "abc");
  EXPECT_EQ(clip("ab", 3), "ab");
}

}  // namespace
