#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "support/packet_builder.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace {

struct WildCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(WildMatch, DosSemantics) {
  const WildCase cases[] = {
      // "*.*" is every file, also one without a dot.
      {"*.*", "MAIL.QWK", true},
      {"*.*", "README", true},
      {"*.*", ".hidden", true},
      // The last letter a wild card: QWK, QWE and QW1 alike, in either case.
      {"*.qw?", "MAIL.QWK", true},
      {"*.qw?", "MAIL.QWE", true},
      {"*.qw?", "OLD.QW1", true},
      {"*.QW?", "mail.qwk", true},
      // A trailing '?' may also stand for no character at all.
      {"*.qw?", "X.QW", true},
      {"FILE?.TXT", "FILE.TXT", true},
      // ... but never for two, nor for none in the middle.
      {"*.qw?", "MAIL.QWKX", false},
      {"Q?K.*", "QK.DAT", false},
      {"*.qw?", "MAIL.REP", false},
      {"*.qw?", "MAILQWK", false},
      // The extension is what follows the last dot.
      {"*.qw?", "mail.old.qwk", true},
      {"*.qw?", "mail.qwk.old", false},
      // A pattern without a dot names files without an extension.
      {"*", "README", true},
      {"*", "MAIL.QWK", false},
      {"*.", "README", true},
      // Plain names are compared without regard to case.
      {"control.dat", "CONTROL.DAT", true},
      {"control.dat", "CONTROL.DA", false},
      // '*' inside a part.
      {"M*S.DAT", "MESSAGES.DAT", true},
      {"M*S.DAT", "MESSAGE.DAT", false},
      {"*.re?", "REPLY.REP", true},
      {"*.re?", "REPLY.QWK", false},
  };
  for (const WildCase& c : cases)
    EXPECT_EQ(platform::wildMatch(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

TEST(FindNoCase, FindsTheNameAsStoredOrKeepsTheSpelling) {
  TempDir dir;
  packet::writeFile(dir.file("MESSAGES.DAT"), "m");
  packet::writeFile(dir.file("control.dat"), "c");

  EXPECT_EQ(platform::findNoCase(dir.prefix(), "messages.dat"), dir.file("MESSAGES.DAT"));
  EXPECT_EQ(platform::findNoCase(dir.prefix(), "CONTROL.DAT"), dir.file("control.dat"));
  // Not there: the name as the caller spells it.
  EXPECT_EQ(platform::findNoCase(dir.prefix(), "003.NDX"), dir.file("003.NDX"));
  EXPECT_EQ(platform::existingNoCase(dir.prefix(), "003.NDX"), std::nullopt);
  EXPECT_EQ(platform::existingNoCase(dir.prefix(), "Control.Dat"), dir.file("control.dat"));
  EXPECT_EQ(platform::existingNoCase(dir.file("missing/"), "x"), std::nullopt);
}

TEST(FindNoCase, ExactSpellingWinsOverOtherCase) {
  TempDir dir;
  packet::writeFile(dir.file("a.msg"), "lower");
  packet::writeFile(dir.file("A.MSG"), "upper");
  EXPECT_EQ(platform::findNoCase(dir.prefix(), "A.MSG"), dir.file("A.MSG"));
  EXPECT_EQ(platform::findNoCase(dir.prefix(), "a.msg"), dir.file("a.msg"));
}

TEST(FindNoCase, EmptyDirectoryMeansCurrentDirectory) {
  TempDir dir(true);
  packet::writeFile("Reply.Msg", "r");
  EXPECT_EQ(platform::findNoCase("", "REPLY.MSG"), "Reply.Msg");
}

TEST(ListMatching, RegularFilesMatchingThePattern) {
  TempDir dir;
  for (const char* name : {"MAIL.QWK", "mail.qwe", "OLD.QW1", "NEWS.REP", "NOTES"})
    packet::writeFile(dir.file(name), "x");
  dir.subdir("DIR.QWK");  // a directory is never listed

  std::vector<std::string> qwk = platform::listMatching(dir.prefix(), "*.QW?");
  std::sort(qwk.begin(), qwk.end());
  EXPECT_EQ(qwk, (std::vector<std::string>{"MAIL.QWK", "OLD.QW1", "mail.qwe"}));

  std::vector<std::string> all = platform::listMatching(dir.path, "*.*");  // no trailing '/'
  EXPECT_EQ(all.size(), 5u);
  EXPECT_TRUE(platform::listMatching(dir.file("missing/"), "*.*").empty());
}

TEST(Paths, ExistenceAndDirectories) {
  TempDir dir;
  packet::writeFile(dir.file("f"), "x");
  EXPECT_TRUE(platform::pathExists(dir.file("f")));
  EXPECT_FALSE(platform::isDirectory(dir.file("f")));
  EXPECT_TRUE(platform::isDirectory(dir.path));
  EXPECT_FALSE(platform::pathExists(dir.file("g")));
  EXPECT_FALSE(platform::isDirectory(dir.file("g")));
}

TEST(ProgramDirectory, IsTheDirectoryOfThisTestProgram) {
  // The test programs are built into the tests folder of the build directory.
  std::string expected = std::filesystem::canonical(PAKSIFT_BUILD_DIR "/tests").string() + "/";
  EXPECT_EQ(platform::programDirectory(), expected);
}

}  // namespace
