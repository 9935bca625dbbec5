/*
 * Tests the helpers for typed path fields: trailing blanks are cut while inner blanks and a lone
 * root slash stay, a single trailing slash is removed, and the field length always leaves room
 * past the path.
 */
#include "common/path_field.h"

#include <gtest/gtest.h>

#include <string>

using namespace common;

namespace {

TEST(PathField, KeepsBlanksInsideAndTheRoot) {
  struct Case {
    std::string typed, path;
  };
  const Case cases[] = {
      {"/home/me/My Mail      ", "/home/me/My Mail"},
      {"/      ", "/"},
      {"        ", ""},
      {"scanwork", "scanwork"},
  };
  for (const Case& c : cases) EXPECT_EQ(fieldPath(c.typed), c.path) << c.typed;

  EXPECT_EQ(withoutTrailingSlash("/qwk/"), "/qwk");
  EXPECT_EQ(withoutTrailingSlash("/qwk//"), "/qwk/");  // only one slash goes
  EXPECT_EQ(withoutTrailingSlash("/"), "/");
  EXPECT_EQ(withoutTrailingSlash(""), "");
}

TEST(PathField, RoomForAnyPathAndMore) {
  EXPECT_EQ(pathFieldLength(55, "/short"), 4095);
  EXPECT_EQ(pathFieldLength(65, std::string(120, 'a')), 4095);
  // 4155 is the path's 4090 characters plus the 65 passed, which is above the 4095 floor the
  // shorter paths get.
  EXPECT_EQ(pathFieldLength(65, std::string(4090, 'a')), 4155);  // and still room to add
}

}  // namespace
