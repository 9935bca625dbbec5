/*
 * Drives the pkunzip and pkzip programs end to end: each test builds its inputs in a fresh
 * TempDir, runs a tool there through runTool, and checks the exit status, the stderr text and the
 * files left behind. What the tools wrote is compared with what libarchive reads from the
 * archives, so expected contents come from the archive itself. Failure tests also check that
 * nothing was written or replaced, counting directory entries where a temporary file could be
 * left.
 */
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "support/packet_builder.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/test_env.h"
#include "tools/tool_run.h"

namespace {

namespace fs = std::filesystem;
using Entries = ArchiveEntries;  // name, bytes

// The trailing slash lets a fixture file name be appended directly.
const std::string fixtures = PAKSIFT_FIXTURES_DIR "/vision3-bbs/";

// The expectation is libarchive's own listing of the same archive, sorted, so only names and bytes
// must match, not entry order.
TEST(Pkunzip, UnpacksRealPacketsFileForFile) {
  for (const char* name : {"VISION3.QWK", "TESTBBS.QWK", "VISION3.REP"}) {
    TempDir dir;
    std::string work = dir.subdir("scanwork");
    // The target './scanwork' is relative, resolved against the TempDir the tool runs in.
    ToolRun run = runTool("pkunzip", {fixtures + name, "./scanwork"}, dir);
    EXPECT_EQ(run.exit, 0) << name << ": " << run.err;
    EXPECT_EQ(run.err, "") << name;
    Entries expected = sorted(readArchive(fixtures + name));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(directoryFiles(work), expected) << name;
  }
}

TEST(Pkunzip, WritesEntriesFlatAndReadsOtherFormats) {
  // The same entries are written as a ZIP and as a gzip-compressed tar, so flattening is checked
  // for each format.
  for (bool tarGz : {false, true}) {
    TempDir dir;
    std::string work = dir.subdir("w");
    // A directory entry, a name inside a folder and a backslash-separated DOS path: each file must
    // land in w under its base name and the directory entry must create nothing.
    writeArchive(dir.file("p.pak"), {{"MAIL/", "", AE_IFDIR}, {"MAIL/MESSAGES.DAT", "messages"},
                                     {"dos\\CONTROL.DAT", "control"}, {"DOOR.ID", "door"}},
                 tarGz);
    ToolRun run = runTool("pkunzip", {"p.pak", "w"}, dir);
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(directoryFiles(work),
              (Entries{{"CONTROL.DAT", "control"}, {"DOOR.ID", "door"}, {"MESSAGES.DAT", "messages"}}));
    // Flat extraction means no MAIL subdirectory even though the archive holds a MAIL/ directory
    // entry.
    EXPECT_FALSE(fs::exists(work + "MAIL"));
  }
}

TEST(Pkunzip, RefusesEntriesThatLeaveTheDirectory) {
  struct Case {
    std::vector<Entry> entries;
    bool tarGz = false;  // special files need a format that holds them
  };
  // Each case must fail the whole run before any byte is written: parent references in Unix and
  // DOS spelling, absolute and drive-letter names, symlinks to outside targets, FIFOs and
  // character devices, and two entries that flatten to one name or to names differing only in
  // case.
  const std::vector<Case> hostile = {
      {{{"GOOD.DAT", "g"}, {"../evil", "x"}}},
      {{{"a/../../evil", "x"}}},
      {{{"/tmp/evil", "x"}}},
      {{{"..\\evil", "x"}}},
      {{{"C:\\evil", "x"}}},
      {{{"GOOD.DAT", "g"}, {"evil", "", AE_IFLNK, "/etc/passwd"}}},
      {{{"GOOD.DAT", "g"}, {"evil", "", AE_IFLNK, "../outside"}}, true},
      {{{"evil", "", AE_IFIFO}}, true},
      {{{"evil", "", AE_IFCHR}}, true},
      {{{"sub/SAME.DAT", "1"}, {"other/SAME.DAT", "2"}}},  // one would silently replace the other
      // Packet files are looked up without regard to case: either spelling could be read.
      {{{"MESSAGES.DAT", "real"}, {"messages.dat", "junk"}}},
      {{{"CONTROL.DAT", "real"}, {"x/control.dat", "junk"}}, true},
  };
  for (std::size_t i = 0; i < hostile.size(); ++i) {
    TempDir dir;
    // The work directory is two levels down, so '../evil' or 'a/../../evil' from w lands in
    // inner/, and the TempDir root is one more level up; both places are checked below.
    std::string work = dir.subdir("inner/w");
    writeArchive(dir.file("bad.qwk"), hostile[i].entries, hostile[i].tarGz);
    ToolRun run = runTool("pkunzip", {"bad.qwk", "inner/w"}, dir);
    EXPECT_NE(run.exit, 0) << "case " << i;
    EXPECT_NE(run.err, "") << "case " << i;
    // Nothing written at all, inside or outside.
    EXPECT_TRUE(fs::is_empty(work)) << "case " << i;
    EXPECT_FALSE(fs::exists(dir.file("inner/evil"))) << "case " << i;
    EXPECT_FALSE(fs::exists(dir.file("evil"))) << "case " << i;
  }
}

// Some ZIP writers (Python's zipfile.writestr among them) store a Unix mode of bare
// permissions, with no file-type bits. Such an entry is a file, or a directory when its
// name ends with "/", as other unzip programs take it; it is not refused as special.
TEST(Pkunzip, EntriesWithoutAFileTypeAreFilesOrDirectoriesByName) {
  TempDir dir;
  const std::string work = dir.subdir("w");
  writeArchive(dir.file("p.qwk"), {{"pkt/", "", AE_IFDIR}, {"CONTROL.DAT", "control"}, {"MESSAGES.DAT", "messages"}});
  std::string bytes = packet::readFile(dir.file("p.qwk"));
  const std::string central("PK\x01\x02", 4);
  int patched = 0;
  // Every central directory record is found by its signature and patched; offset 5 is the host
  // byte of "version made by", and bytes 40 and 41 form the high half of the external attributes,
  // little-endian, so 0x80, 0x01 reads as 0x0180, octal 0600, with no file-type bits.
  for (std::size_t at = bytes.find(central); at != std::string::npos; at = bytes.find(central, at + 4)) {
    bytes[at + 5] = 3;  // made by Unix
    bytes[at + 40] = static_cast<char>(0x80);  // the mode, upper half of the external attributes: 0600
    bytes[at + 41] = 0x01;
    ++patched;
  }
  // Three records for the three entries written, the directory included; any other count means the
  // patch did not reach every entry.
  ASSERT_EQ(patched, 3);
  packet::writeFile(dir.file("p.qwk"), bytes);
  ToolRun run = runTool("pkunzip", {"p.qwk", "w"}, dir);
  ASSERT_EQ(run.exit, 0) << run.err;
  // pkt/ is still taken as a directory by its trailing slash, so it yields no file, and the two
  // files unpack normally.
  EXPECT_EQ(directoryFiles(work), (Entries{{"CONTROL.DAT", "control"}, {"MESSAGES.DAT", "messages"}}));
}

TEST(Pkunzip, ReplacesFilesButNeverWritesThroughThem) {
  TempDir dir;
  std::string work = dir.subdir("w");
  packet::writeFile(dir.file("outside"), "precious");
  packet::writeFile(dir.file("linked"), "precious too");
  // MESSAGES.DAT is a symlink to a file outside w and CONTROL.DAT a hard link sharing an inode
  // with one; writing into either in place would change the outside file.
  fs::create_symlink(dir.file("outside"), work + "MESSAGES.DAT");
  fs::create_hard_link(dir.file("linked"), work + "CONTROL.DAT");
  writeArchive(dir.file("p.qwk"), {{"MESSAGES.DAT", "new messages"}, {"CONTROL.DAT", "new control"}});
  ToolRun run = runTool("pkunzip", {"p.qwk", "w"}, dir);
  EXPECT_EQ(run.exit, 0) << run.err;
  // The outside files keep their bytes, so the tool replaced the directory entries rather than
  // opening them for writing.
  EXPECT_EQ(packet::readFile(dir.file("outside")), "precious");
  EXPECT_EQ(packet::readFile(dir.file("linked")), "precious too");
  EXPECT_FALSE(fs::is_symlink(work + "MESSAGES.DAT"));
  EXPECT_EQ(directoryFiles(work), (Entries{{"CONTROL.DAT", "new control"}, {"MESSAGES.DAT", "new messages"}}));
}

TEST(Pkunzip, FailsOnWhatIsNotAnArchiveOrBadArguments) {
  TempDir dir;
  dir.subdir("w");
  packet::writeFile(dir.file("text.qwk"), "This is a plain text file, not a packet.\r\n");
  packet::writeFile(dir.file("empty.qwk"), "");
  writeArchive(dir.file("good.qwk"), {{"A", "a"}});
  // Not an archive, a zero-length file, a missing archive, a missing target directory, too few and
  // too many arguments: each must fail with a message.
  const std::vector<std::vector<std::string>> cases = {
      {"text.qwk", "w"},
      {"empty.qwk", "w"},
      {"missing.qwk", "w"},
      {"good.qwk", "nodir"},
      {"good.qwk"},
      {"good.qwk", "w", "extra"},
  };
  for (const auto& args : cases) {
    ToolRun run = runTool("pkunzip", args, dir);
    EXPECT_NE(run.exit, 0) << args[0];
    EXPECT_NE(run.err, "") << args[0];
  }
  // No case, including those naming good.qwk, may leave anything in w.
  EXPECT_TRUE(fs::is_empty(dir.file("w")));
}

TEST(Pkzip, RoundTripOfARealPacket) {
  TempDir dir;
  std::string work = dir.subdir("scanwork");
  ASSERT_EQ(runTool("pkunzip", {fixtures + "TESTBBS.QWK", "./scanwork"}, dir).exit, 0);
  // NEW.QWK does not exist yet, so the update creates it from the files matched by the DOS-style
  // pattern.
  ToolRun run = runTool("pkzip", {"-es", "-u", "NEW.QWK", "./scanwork/*.*"}, dir);
  ASSERT_EQ(run.exit, 0) << run.err;
  EXPECT_NE(run.out, "");  // the status line the caller silences
  // Both listings sorted: the new packet must hold the fixture's names and bytes, in any order.
  EXPECT_EQ(sorted(readArchive(dir.file("NEW.QWK"))), sorted(readArchive(fixtures + "TESTBBS.QWK")));
}

TEST(Pkzip, UpdateKeepsOldEntriesAndReplacesChangedOnes) {
  TempDir dir;
  std::string work = dir.subdir("w");
  dir.subdir("w/SUBDIR");  // directories are not files
  writeArchive(dir.file("P.QWK"), {{"CONTROL.DAT", "old control"},
                                   {"messages.dat", "old messages"},
                                   {"DOOR.ID", "door"}});
  packet::writeFile(work + "MESSAGES.DAT", "new messages");  // other case: replaces
  packet::writeFile(work + "003.NDX", "index");
  packet::writeFile(work + "NOEXT", "no dot");
  ToolRun run = runTool("pkzip", {"-es", "-u", "P.QWK", "w/*.*"}, dir);
  ASSERT_EQ(run.exit, 0) << run.err;
  // Exact order matters: kept and replaced entries stay in place, the replaced one now spelled as
  // the new file is, and the two new files follow. NOEXT being present shows that '*.*' also
  // matches names without a dot; SUBDIR's absence shows directories are skipped.
  EXPECT_EQ(readArchive(dir.file("P.QWK")), (Entries{{"CONTROL.DAT", "old control"},
                                                     {"MESSAGES.DAT", "new messages"},
                                                     {"DOOR.ID", "door"},
                                                     {"003.NDX", "index"},
                                                     {"NOEXT", "no dot"}}));
  // No temporary file is left beside the packet.
  std::vector<std::string> names;
  for (const auto& f : fs::directory_iterator(dir.path)) names.push_back(f.path().filename().string());
  std::sort(names.begin(), names.end());
  // Only the packet and w: a temporary file from the rewrite would show up as a third name.
  EXPECT_EQ(names, (std::vector<std::string>{"P.QWK", "w"}));
}

// A packet whose files lie in a folder keeps them there: a changed file goes back
// under its old entry's folder and a new one joins them, in either writer. Files in
// different folders leave new ones at the top.
TEST(Pkzip, AChangedFileStaysInItsFolder) {
  for (const bool tarGz : {false, true}) {
    SCOPED_TRACE(tarGz ? "tar.gz" : "zip");
    TempDir dir;
    const std::string work = dir.subdir("w");
    // All entries share the folder pkt/, so the replaced MESSAGES.DAT keeps it and the new 005.NDX
    // is added under it; CONTROL.DAT with unchanged bytes stays put.
    writeArchive(dir.file("P.QWK"), {{"pkt/CONTROL.DAT", "control"}, {"pkt/MESSAGES.DAT", "old messages"}}, tarGz);
    packet::writeFile(work + "CONTROL.DAT", "control");
    packet::writeFile(work + "MESSAGES.DAT", "new messages");
    packet::writeFile(work + "005.NDX", "index");
    ToolRun run = runTool("pkzip", {"-es", "-u", "P.QWK", "w/*.*"}, dir);
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(readArchive(dir.file("P.QWK")),
              (Entries{{"pkt/CONTROL.DAT", "control"}, {"pkt/MESSAGES.DAT", "new messages"}, {"pkt/005.NDX", "index"}}));

    // With entries in two folders, a and b, there is no single folder to join: the replaced file
    // keeps b/ and the new 005.NDX goes to the top.
    writeArchive(dir.file("M.QWK"), {{"a/CONTROL.DAT", "control"}, {"b/MESSAGES.DAT", "old messages"}}, tarGz);
    run = runTool("pkzip", {"-es", "-u", "M.QWK", "w/*.*"}, dir);
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(readArchive(dir.file("M.QWK")),
              (Entries{{"a/CONTROL.DAT", "control"}, {"b/MESSAGES.DAT", "new messages"}, {"005.NDX", "index"}}));
  }
}

TEST(Pkzip, FailureLeavesTheOldPacketUntouched) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"files directory missing", {"-es", "-u", "P.QWK", "nodir/*.*"}},
      {"no file matches", {"-es", "-u", "P.QWK", "empty/*.*"}},
      {"named file missing", {"-es", "-u", "P.QWK", "w/NOPE.DAT"}},
      {"old packet unreadable", {"-es", "-u", "GARBAGE.QWK", "w/*.*"}},
      {"unknown option", {"-zz", "P.QWK", "w/*.*"}},
      {"no files named", {"-es", "-u", "P.QWK"}},
  };
  for (const Case& c : cases) {
    // The setup is rebuilt per case, so every run starts from the same P.QWK, GARBAGE.QWK, w and
    // empty.
    TempDir dir;
    std::string work = dir.subdir("w");
    dir.subdir("empty");
    packet::writeFile(work + "MESSAGES.DAT", "new");
    writeArchive(dir.file("P.QWK"), {{"MESSAGES.DAT", "old"}});
    packet::writeFile(dir.file("GARBAGE.QWK"), "not an archive");
    // The packet is compared byte for byte afterwards, so even a rewrite with equal contents would
    // count as touching it.
    std::string before = packet::readFile(dir.file("P.QWK"));
    ToolRun run = runTool("pkzip", c.args, dir);
    EXPECT_NE(run.exit, 0) << c.what;
    EXPECT_NE(run.err, "") << c.what;
    EXPECT_EQ(packet::readFile(dir.file("P.QWK")), before) << c.what;
    EXPECT_EQ(packet::readFile(dir.file("GARBAGE.QWK")), "not an archive") << c.what;
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& f : fs::directory_iterator(dir.path)) ++count;
    // Four entries are expected in the root: w, empty, P.QWK and GARBAGE.QWK; a fifth would be a
    // temporary file the failing run left behind.
    EXPECT_EQ(count, 4u) << c.what << ": a temporary file was left";
  }
}

TEST(Pkzip, PacketInAMissingDirectoryFails) {
  TempDir dir;
  std::string work = dir.subdir("w");
  packet::writeFile(work + "MESSAGES.DAT", "new");
  ToolRun run = runTool("pkzip", {"-es", "-u", "gone/P.QWK", "w/*.*"}, dir);
  EXPECT_NE(run.exit, 0);
  EXPECT_NE(run.err, "");
  // The tool must not create the packet's parent directory to make the write succeed.
  EXPECT_FALSE(fs::exists(dir.file("gone")));
}

TEST(Pkunzip, NamesAreEscapedAndTheRealCauseIsNamed) {
  TempDir dir;
  dir.subdir("w");
  packet::writeFile(dir.file("plain"), "a file");
  // An entry name with a parent reference and terminal control sequences, which the tool refuses
  // and must quote in its error.
  writeArchive(dir.file("bad.qwk"), {{"../\x1b]0;owned\x07\x1b[2J", "x"}});
  writeArchive(dir.file("good.qwk"), {{"A", "a"}});
  struct Case {
    std::vector<std::string> args;
    std::string expectedInError;
  };
  // Expected text shows ESC and BEL as \x1B and \x07 escapes; for a missing or non-directory
  // target the system's error text must follow the name.
  const Case cases[] = {
      {{"bad.qwk", "w"}, "../\\x1B]0;owned\\x07\\x1B[2J"},
      {{"good.qwk", "missing"}, "missing: No such file or directory"},
      {{"good.qwk", "plain"}, "plain: Not a directory"},
      {{"good\x1b[2J.qwk", "w"}, "good\\x1B[2J.qwk"},
  };
  for (const Case& c : cases) {
    ToolRun run = runTool("pkunzip", c.args, dir);
    EXPECT_NE(run.exit, 0) << c.expectedInError;
    EXPECT_NE(run.err.find(c.expectedInError), std::string::npos) << run.err;
    // No raw ESC or BEL byte may reach stderr in any case, so a terminal showing the error is not
    // driven by the name.
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << c.expectedInError;
    EXPECT_EQ(run.err.find('\x07'), std::string::npos) << c.expectedInError;
  }
}

TEST(Pkunzip, StopsBeforeTheDiskWouldFillAndLeavesNothingWritten) {
  TempDir dir;
  std::string work = dir.subdir("w");
  const std::string big(16 << 20, '\0');  // compresses to a few kilobytes
  writeArchive(dir.file("bomb.qwk"), {{"CONTROL.DAT", "control"}, {"MESSAGES.DAT", big}});
  struct statvfs fs {};
  ASSERT_EQ(statvfs(work.c_str(), &fs), 0);
  // Free space as an unprivileged process sees it: available blocks times fragment size.
  const unsigned long long freeNow = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
  {
    // Only a megabyte may be used: the 16 MB entry must not be written.
    EnvGuard reserve("PKUNZIP_RESERVE", std::to_string(freeNow - (1 << 20)));
    // PKUNZIP_RESERVE set to all free space but 1 MiB (1 << 20 = 1048576 bytes) leaves room for
    // CONTROL.DAT but not the 16 MiB MESSAGES.DAT, so the run must refuse before writing anything.
    ToolRun run = runTool("pkunzip", {"bomb.qwk", "w"}, dir);
    EXPECT_EQ(run.exit, 5);
    EXPECT_NE(run.err.find("not enough free space"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(work));
  }
  // The first guard's scope has ended, restoring the variable; with no reserve the same archive
  // unpacks, showing the refusal came from the reserve and not from the archive.
  EnvGuard reserve("PKUNZIP_RESERVE", "0");
  ToolRun run = runTool("pkunzip", {"bomb.qwk", "w"}, dir);
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(fs::file_size(work + "MESSAGES.DAT"), big.size());
}

TEST(Pkzip, DoubleDashLetsAPacketNameBeginWithADash) {
  TempDir dir;
  std::string work = dir.subdir("w");
  packet::writeFile(work + "MESSAGES.DAT", "messages");
  // Names that look like options, including the bare '-u', must be taken as the packet after '--',
  // by pkzip and by pkunzip alike.
  for (const char* name : {"-x.qwk", "-e.qwk", "-u"}) {
    ToolRun zip = runTool("pkzip", {"-es", "-u", "--", name, "w/*.*"}, dir);
    EXPECT_EQ(zip.exit, 0) << name << ": " << zip.err;
    EXPECT_EQ(readArchive(dir.file(name)), (Entries{{"MESSAGES.DAT", "messages"}})) << name;
    // A separate output directory per name, the name appended to 'out', as in 'out-x.qwk'.
    std::string out = dir.subdir(std::string("out") + name);
    ToolRun unzip = runTool("pkunzip", {"--", name, out}, dir);
    EXPECT_EQ(unzip.exit, 0) << name << ": " << unzip.err;
    EXPECT_EQ(directoryFiles(out), (Entries{{"MESSAGES.DAT", "messages"}})) << name;
  }
}

TEST(Pkzip, MemoryStaysFlatWhateverTheFileSize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit allows";
#else
  TempDir dir;
  std::string work = dir.subdir("w");
  // A 256 MB file (sparse: quick to make) packed under a 96 MB address-space limit:
  // reading any file whole would fail.
  {
    std::ofstream grow(work + "MESSAGES.DAT", std::ios::binary);
  }
  // Creating the empty file and then resizing it gives 256 << 20 = 268435456 bytes without writing
  // its blocks.
  fs::resize_file(work + "MESSAGES.DAT", std::uintmax_t{256} << 20);
  packet::writeFile(work + "CONTROL.DAT", "control");
  writeArchive(dir.file("P.QWK"), {{"MESSAGES.DAT", "old"}, {"DOOR.ID", "door"}});
  // The shell sets a 98304 KiB (96 MiB) virtual memory limit and then execs pkzip, passed as $0
  // after the script, so the limit applies to pkzip itself with no shell left in between.
  ToolRun run = runTool("/bin/sh", {"-c", "ulimit -v 98304 && exec \"$0\" -es -u P.QWK 'w/*.*'", builtProgram("pkzip")},
                        dir);
  ASSERT_EQ(run.exit, 0) << run.err;
  ArchiveEntries packed = readArchive(dir.file("P.QWK"));
  // Three entries in this order: MESSAGES.DAT replaced in its old place, DOOR.ID kept, and the new
  // CONTROL.DAT appended.
  ASSERT_EQ(packed.size(), 3u);
  EXPECT_EQ(packed[0].first, "MESSAGES.DAT");
  EXPECT_EQ(packed[0].second.size(), std::size_t{256} << 20);
  EXPECT_EQ(packed[1], (ArchiveEntries::value_type{"DOOR.ID", "door"}));
  EXPECT_EQ(packed[2], (ArchiveEntries::value_type{"CONTROL.DAT", "control"}));
#endif
}

}  // namespace
