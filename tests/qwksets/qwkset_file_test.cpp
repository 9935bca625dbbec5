/*
 * Tests the set-file layer. It builds a fixed-size record from the global search and program
 * settings, recalls a record back into them, and pads descriptions. It also appends, reads and
 * deletes records in PAKSIFT.SET. Each test starts from reset settings and a fresh mkdtemp
 * directory, which is removed afterwards. Layout tests check raw bytes at fixed offsets. File
 * tests use readQwkSets, appendQwkSet, deleteQwkSetAt and appendToSetFile, including forked
 * processes writing at the same time and failures that must leave the file unchanged.
 */
#include "paksift/qwksets/qwkset_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/settings.h"
#include "paksift/state/search_settings.h"
#include "support/test_env.h"

using namespace common;
using namespace paksift::qwksets;
using namespace paksift::state;

namespace fs = std::filesystem;

namespace {

struct QwkSetFileTest : testing::Test {
  fs::path dir;
  std::string path;
  // makeQwkSetRecord reads both globals, so both are reset to keep values from earlier tests out.
  // mkdtemp overwrites the XXXXXX in place, which is why the pattern is a writable array.
  void SetUp() override {
    resetSearchSettings();
    programSettings = ProgramSettings{};
    char pattern[] = "/tmp/qwksetXXXXXX";
    dir = ::mkdtemp(pattern);
    path = (dir / "PAKSIFT.SET").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  // The description is also used as the search string, so differently named records differ in one
  // more field. Every other field holds whatever the globals contain at the time.
  static QwkSetRecord recordNamed(std::string_view description) {
    searchSettings.searchString1 = std::string(description);
    return makeQwkSetRecord(padDescription(description));
  }
  // A file that does not exist gives an empty list, the same as a file with no records.
  std::vector<std::string> descriptions() {
    std::vector<std::string> out;
    auto records = readQwkSets(path);
    if (!records) return out;
    for (auto& r : *records) out.push_back(recordDescription(r));
    return out;
  }
};

// Copies width raw bytes, embedded NULs included, so the expected strings below are built with
// explicit lengths.
std::string textAt(const QwkSetRecord& r, int offset, int width) {
  return std::string(reinterpret_cast<const char*>(r.data() + offset), width);
}

}  // namespace

TEST_F(QwkSetFileTest, RecordLayoutHoldsEveryFieldAtItsOffset) {
  auto& s = searchSettings;
  s.outputFile = "OUT.TXT";
  programSettings.outputDirectory = "/home/me/mail";
  s.newConferenceName = "Paksift1";
  s.searchString1 = "!smith";
  s.searchString2 = "sale";
  s.outputMethod = 2;
  s.packetKind = 2;
  s.filterMode = 1;
  s.caseInsensitive = 0;
  s.negationMode = 4;
  s.logic = 1;
  s.searchField1 = 2;
  s.searchField2 = 3;
  QwkSetRecord r = makeQwkSetRecord(padDescription("abc"));

  // "abc" is padded with 22 spaces to 25 characters, and a NUL at offset 25 makes 26 bytes.
  EXPECT_EQ(textAt(r, 0, 26), std::string("abc") + std::string(22, ' ') + '\0');
  EXPECT_EQ(textAt(r, 100, 8), std::string("OUT.TXT\0", 8));
  EXPECT_EQ(textAt(r, 180, 14), std::string("/home/me/mail\0", 14));
  EXPECT_EQ(textAt(r, 260, 15), std::string("Paksift1\0\0\0\0\0\0\0", 15));
  EXPECT_EQ(textAt(r, 275, 7), std::string("!smith\0", 7));
  EXPECT_EQ(textAt(r, 325, 5), std::string("sale\0", 5));
  // Nine 16-bit words start at offset 375, two bytes apart. Each is stored low byte first with a
  // zero high byte, so a value of 4 appears as the bytes 4, 0.
  const std::pair<int, int> words[] = {{375, 2}, {377, 2}, {379, 1}, {381, 0}, {383, 1},
                                       {385, 4}, {387, 1}, {389, 2}, {391, 3}};
  for (auto [offset, value] : words) {
    EXPECT_EQ(r[offset], value) << "offset " << offset;
    EXPECT_EQ(r[offset + 1], 0) << "offset " << offset;
  }
  // Bytes after each terminator are zeros.
  for (int i = 107; i < 180; ++i) ASSERT_EQ(r[i], 0) << i;
}

// Every field is set to a non-default value, and the record is built from them.
TEST_F(QwkSetFileTest, RecallCopiesEveryFieldBack) {
  auto& s = searchSettings;
  s.outputFile = "A.TXT";
  programSettings.outputDirectory = "/out";
  s.newConferenceName = "Mine";
  s.searchString1 = "one";
  s.searchString2 = "two";
  s.outputMethod = 4;
  s.packetKind = 2;
  s.filterMode = 1;
  s.caseInsensitive = 0;
  s.negationMode = 3;
  s.logic = 1;
  s.searchField1 = 5;
  s.searchField2 = 4;
  const SearchSettings saved = s;
  QwkSetRecord r = makeQwkSetRecord(padDescription("x"));
  resetSearchSettings();
  // The directory is changed before the recall, so a match afterwards shows it was restored from
  // the record.
  programSettings.outputDirectory = "elsewhere";
  recallRecord(r);
  EXPECT_EQ(s.outputFile, saved.outputFile);
  EXPECT_EQ(programSettings.outputDirectory, "/out");
  EXPECT_EQ(s.newConferenceName, saved.newConferenceName);
  EXPECT_EQ(s.searchString1, saved.searchString1);
  EXPECT_EQ(s.searchString2, saved.searchString2);
  EXPECT_EQ(s.outputMethod, saved.outputMethod);
  EXPECT_EQ(s.packetKind, saved.packetKind);
  EXPECT_EQ(s.filterMode, saved.filterMode);
  EXPECT_EQ(s.caseInsensitive, saved.caseInsensitive);
  EXPECT_EQ(s.negationMode, saved.negationMode);
  EXPECT_EQ(s.logic, saved.logic);
  EXPECT_EQ(s.searchField1, saved.searchField1);
  EXPECT_EQ(s.searchField2, saved.searchField2);
}

// Descriptions are padded with spaces to 25 characters and trailing spaces are removed. For
// example, 30 x's plus 3 spaces become 30 x's, and 70 y's are cut to 65.
TEST_F(QwkSetFileTest, DescriptionsArePaddedToTwentyFiveAndTrimmed) {
  const std::pair<std::string, std::string> cases[] = {
      {"", std::string(25, ' ')},
      {"abc", "abc" + std::string(22, ' ')},
      {std::string(30, 'x') + "   ", std::string(30, 'x')},
      {std::string(70, 'y'), std::string(65, 'y')},
  };
  for (const auto& [entry, stored] : cases) EXPECT_EQ(padDescription(entry), stored) << entry;
}

// With no terminator anywhere, each text field stops one byte short of its slot. The gaps between
// offsets give the slot sizes: search string 325−275=50 gives 49, output file 180−100=80 gives 79,
// conference 275−260=15 gives 14, and description 100 gives 99.
TEST_F(QwkSetFileTest, DamagedTextFieldsStayWithinTheirBuffers) {
  QwkSetRecord r;
  r.fill('A');  // no terminator anywhere
  recallRecord(r);
  EXPECT_EQ(searchSettings.searchString1.size(), 49u);
  EXPECT_EQ(searchSettings.outputFile.size(), 79u);
  EXPECT_EQ(searchSettings.newConferenceName.size(), 14u);
  EXPECT_EQ(recordDescription(r).size(), 99u);
}

// Before the first append there is no file and readQwkSets returns no value. Identical records are
// both kept, so the file grows by exactly one record per append.
TEST_F(QwkSetFileTest, AppendKeepsOrderAndSavingTwiceGivesTwoRecords) {
  EXPECT_FALSE(readQwkSets(path).has_value());
  ASSERT_EQ(appendQwkSet(path, recordNamed("first")), "");
  ASSERT_EQ(appendQwkSet(path, recordNamed("second")), "");
  ASSERT_EQ(appendQwkSet(path, recordNamed("second")), "");
  EXPECT_EQ(fs::file_size(path), 3 * qwkSetRecordSize);
  auto d = descriptions();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0], padDescription("first"));
  EXPECT_EQ(d[1], padDescription("second"));
  EXPECT_EQ(d[2], padDescription("second"));
}

// Runs saving and deleting at the same moment: every save that reported success is in
// the file, and only the records deleted are gone.
TEST_F(QwkSetFileTest, SimultaneousSavesAndDeletesLoseNoSet) {
  // The four kept records take indexes 0 to 3, so "doomed" sits at index keptSets, which is 4.
  // With 24 writers saving 4 sets each, the final file should hold 4 + 96 = 100 records.
  constexpr int keptSets = 4, writers = 24, savesEach = 4;
  for (int i = 0; i < keptSets; ++i) ASSERT_EQ(appendQwkSet(path, recordNamed("kept" + std::to_string(i))), "");
  ASSERT_EQ(appendQwkSet(path, recordNamed("doomed")), "");
  const QwkSetRecord doomed = recordNamed("doomed");
  std::vector<pid_t> children;
  for (int w = 0; w < writers; ++w) {
    // Records are built in the parent before the fork, so each child only performs file
    // operations.
    const std::vector<QwkSetRecord> mine = [&] {
      std::vector<QwkSetRecord> records;
      for (int k = 0; k < savesEach; ++k) records.push_back(recordNamed("w" + std::to_string(w) + "s" + std::to_string(k)));
      return records;
    }();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      // The first writer also deletes the last preset record while the others save.
      if (w == 0) ok = deleteQwkSetAt(path, keptSets, &doomed).empty();
      for (const auto& record : mine) ok = appendQwkSet(path, record).empty() && ok;
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Exit status 0 means every call in that child returned an empty error string.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto d = descriptions();
  // Appends from different processes arrive in no fixed order, so both lists are sorted before
  // comparing.
  std::sort(d.begin(), d.end());
  std::vector<std::string> expected;
  for (int i = 0; i < keptSets; ++i) expected.push_back(padDescription("kept" + std::to_string(i)));
  for (int w = 0; w < writers; ++w)
    for (int k = 0; k < savesEach; ++k) expected.push_back(padDescription("w" + std::to_string(w) + "s" + std::to_string(k)));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(d, expected);
}

// Fourteen stray bytes follow the whole record. The read ignores them, and the next append leaves
// exactly two whole records with the new one second.
TEST_F(QwkSetFileTest, TrailingFragmentIsIgnoredAndDroppedByTheNextAppend) {
  ASSERT_EQ(appendQwkSet(path, recordNamed("whole")), "");
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << "partial record";
  }
  EXPECT_EQ(readQwkSets(path)->size(), 1u);
  ASSERT_EQ(appendQwkSet(path, recordNamed("next")), "");
  EXPECT_EQ(fs::file_size(path), 2 * qwkSetRecordSize);
  EXPECT_EQ(descriptions()[1], padDescription("next"));
}

// Deleting index 1 of three records removes "two" and keeps the rest in order. Deleting the only
// record left removes the file itself.
TEST_F(QwkSetFileTest, DeletingKeepsTheOthersInOrderAndTheLastRemovesTheFile) {
  for (auto name : {"one", "two", "three"}) ASSERT_EQ(appendQwkSet(path, recordNamed(name)), "");
  ASSERT_EQ(deleteQwkSetAt(path, 1), "");
  auto d = descriptions();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0], padDescription("one"));
  EXPECT_EQ(d[1], padDescription("three"));
  ASSERT_EQ(deleteQwkSetAt(path, 0), "");
  ASSERT_EQ(deleteQwkSetAt(path, 0), "");
  EXPECT_FALSE(fs::exists(path));
  // No temporary file is left beside it.
  EXPECT_TRUE(fs::is_empty(dir));
}

// Each failure must return a non-empty message and leave the one saved record as it was.
TEST_F(QwkSetFileTest, FailuresAreReportedAndLeaveTheSetsAsTheyWere) {
  ASSERT_EQ(appendQwkSet(path, recordNamed("kept")), "");
  // A set file that cannot be replaced (a directory stands in the way of the rename).
  fs::path blocked = dir / "blocked";
  // The directory named PAKSIFT.SET is not empty, so replacing it by rename fails.
  fs::create_directories(blocked / "PAKSIFT.SET" / "inside");
  EXPECT_NE(appendQwkSet((blocked / "PAKSIFT.SET").string(), recordNamed("lost")), "");
  // A directory that does not exist.
  EXPECT_NE(appendQwkSet((dir / "gone" / "PAKSIFT.SET").string(), recordNamed("lost")), "");
  // Index 5 is out of range, because the file holds only one record.
  EXPECT_NE(deleteQwkSetAt(path, 5), "");
  EXPECT_EQ(descriptions(), std::vector<std::string>{padDescription("kept")});
  // No temporary file is left behind by the failed replacement.
  EXPECT_EQ(std::distance(fs::directory_iterator(blocked), fs::directory_iterator()), 1);
}

// Saving a set goes to PAKSIFT.SET in the settings directory, which the first save
// creates; a directory that cannot be created is reported.
TEST_F(QwkSetFileTest, SavingCreatesTheSettingsDirectory) {
  {
    // EnvGuard sets PAKSIFT_HOME for this block only. qwkSetPath builds its path from that
    // variable, and the first append creates the missing fresh/paksift directories.
    EnvGuard home("PAKSIFT_HOME", (dir / "fresh" / "paksift").string());
    EXPECT_EQ(qwkSetPath(), (dir / "fresh" / "paksift" / "PAKSIFT.SET").string());
    ASSERT_EQ(appendToSetFile(recordNamed("first")), "");
    ASSERT_EQ(appendToSetFile(recordNamed("second")), "");
    // path is redirected so that descriptions reads the file appendToSetFile wrote.
    path = qwkSetPath();
    EXPECT_EQ(descriptions(), (std::vector<std::string>{padDescription("first"), padDescription("second")}));
  }
  // The new home would lie below the regular file PAKSIFT.SET, so it cannot be created. path still
  // names the earlier file, which must still hold its two records.
  EnvGuard home("PAKSIFT_HOME", (dir / "fresh" / "paksift" / "PAKSIFT.SET" / "below").string());
  EXPECT_NE(appendToSetFile(recordNamed("lost")), "");
  EXPECT_EQ(descriptions().size(), 2u);
}
