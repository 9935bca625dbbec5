/*
 * Tests unpacking and repacking of packets through external archiver programs, which PATH finds in
 * the build directory. Swapped runs go through the interpreter named by COMSPEC. Each test copies
 * fixture packets into its own temporary directory and sets the program state and settings. It
 * then checks the batch-mode status lines captured from standard output, the return codes, and the
 * files left in ./scanwork, in ./scanwork-keptN or in the packet itself. Later tests cover
 * swapRun's argument handling, shell quoting of packet names, and dosShell handing over the
 * terminal and then redrawing screen and windows.
 */
#include "paksift/packets/archiver.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "common/settings.h"
#include "kit/terminal.h"
#include "kit/video.h"
#include "common/popups.h"
#include "paksift/state/program_state.h"
#include "paksift/packets/swap_runner.h"
#include "support/fd_capture.h"
#include "support/packet_builder.h"
#include "support/temp_dir.h"
#include "support/test_env.h"

using namespace common;
using namespace paksift::packets;
using namespace paksift::state;

namespace {

namespace fs = std::filesystem;
using Entries = ArchiveEntries;

// The entries of an archive, sorted by name.
Entries sortedArchive(const std::string& path) {
  Entries entries = readArchive(path);
  // Sorted so comparisons with directoryFiles, which also sorts, do not depend on the order
  // entries were stored in the archive.
  std::sort(entries.begin(), entries.end());
  return entries;
}

const std::string fixtures = PAKSIFT_FIXTURES_DIR "/vision3-bbs/";

std::string buildDir() {
  // A non-empty PAKSIFT_BUILD_DIR in the environment overrides the compiled-in build directory.
  const char* dir = std::getenv("PAKSIFT_BUILD_DIR");
  return dir && *dir ? dir : PAKSIFT_BUILD_DIR;
}

// Standard output into a file for a scope; text() ends the capture and returns it.
struct StdoutCapture : FdCapture {
  // Captures descriptor 1 into the given file.
  explicit StdoutCapture(std::string file) : FdCapture(1, std::move(file)) {}
  std::string text() { return stop(); }
};

Entries directoryFiles(const std::string& dir) {
  Entries files;
  // Only regular files are listed, each as a name and its content, so subdirectories are left out
  // of the comparison.
  for (const auto& f : fs::directory_iterator(dir))
    if (f.is_regular_file()) files.emplace_back(f.path().filename().string(), packet::readFile(f.path().string()));
  // Sorted the same way as sortedArchive, so the two can be compared directly.
  std::sort(files.begin(), files.end());
  return files;
}

void writeScript(const std::string& path, const std::string& body) {
  packet::writeFile(path, "#!/bin/sh\n" + body + "\n");
  // Mode 0755, so that PATH lookup and swapRun can start the script directly.
  chmod(path.c_str(), 0755);
}

// Each test works in a fresh directory of its own, with the archiver stand-ins found
// on PATH under their default names, in a batch run so status windows become lines.
class ArchiverTest : public ::testing::Test {
 protected:
  // The relative ./scanwork paths the tests use lie in this directory.
  TempDir dir{true};
  // The build directory comes first on PATH, so the programs built there are found under their
  // default names before any others.
  EnvGuard path{"PATH", buildDir() + ":/usr/bin:/bin"};
  EnvGuard comspec{"COMSPEC", "/bin/sh"};

  void SetUp() override {
    // Clears any earlier test's input packet, changed flag and archiver names.
    resetProgramState();
    resetStatusWindows();
    setDefaultSettings();
    // With batchMode 1, status windows print as tab-indented lines, which the tests compare as
    // text.
    batchMode = 1;
  }
  void TearDown() override {
    resetProgramState();
    setDefaultSettings();
  }
  std::string copyFixture(const std::string& name, const std::string& as) {
    // copy_file with default options throws if the target exists, so each name can be copied once
    // per test.
    fs::copy_file(fixtures + name, dir.file(as));
    return dir.file(as);
  }
};

TEST_F(ArchiverTest, UnpackFillsTheWorkDirectoryQuietly) {
  std::string qwk = copyFixture("VISION3.QWK", "VISION3.QWK");
  StdoutCapture out(dir.file("stdout"));
  int code = unpackPacket(qwk);
  // The unarchiver's own status line is silenced; the status window is a batch line.
  EXPECT_EQ(out.text(), "\t\tUnarchiving file...\n");
  EXPECT_EQ(code, 0);
  // The work directory holds exactly the packet's entries, by name and content.
  EXPECT_EQ(directoryFiles("./scanwork"), sortedArchive(qwk));
}

TEST_F(ArchiverTest, UnpackEmptiesTheWorkDirectoryFirst) {
  std::string work = dir.subdir("scanwork");
  // A file left over from an earlier packet must be gone after the unpack.
  packet::writeFile(work + "STALE.DAT", "from the last packet");
  StdoutCapture out(dir.file("stdout"));
  ASSERT_EQ(unpackPacket(copyFixture("TESTBBS.QWK", "T.QWK")), 0);
  // Ends the capture before the checks; the output is not examined here.
  out.text();
  EXPECT_EQ(directoryFiles(work), sortedArchive(dir.file("T.QWK")));  // no STALE.DAT, no marker
}

TEST_F(ArchiverTest, UnpackFailuresGiveTheUnarchiversCode) {
  packet::writeFile(dir.file("TEXT.QWK"), "not an archive at all");
  struct Case {
    const char* unarchiver;
    const char* packet;
    bool minusOne;
  };
  // NOSUCH.EXE is in no PATH directory, so it cannot start and unpackPacket returns -1. A started
  // unarchiver that fails, on a text file or on a missing packet, gives its own positive exit
  // code.
  const Case cases[] = {
      {"NOSUCH.EXE", "TEXT.QWK", true},    // cannot be started
      {"PKUNZIP.EXE", "TEXT.QWK", false},  // fails
      {"PKUNZIP.EXE", "MISSING.QWK", false},
  };
  for (const Case& c : cases) {
    programSettings.unarchiverName = c.unarchiver;
    StdoutCapture out(dir.file("stdout"));
    int code = unpackPacket(dir.file(c.packet));
    // The caller reports the number; nothing else is written here.
    EXPECT_EQ(out.text(), "\t\tUnarchiving file...\n") << c.unarchiver << " " << c.packet;
    if (c.minusOne)
      EXPECT_EQ(code, -1);
    else
      EXPECT_GT(code, 0) << c.packet;
    // After every failure the work directory is left empty, with nothing partly extracted.
    EXPECT_TRUE(directoryFiles("./scanwork").empty());
  }
}

TEST_F(ArchiverTest, AWorkDirectoryThatCannotBeMadeIsReportedWithItsCause) {
  std::string qwk = copyFixture("VISION3.QWK", "V.QWK");
  // The current directory no longer exists, so ./scanwork cannot be created in it.
  std::string gone = dir.subdir("gone");
  ASSERT_EQ(chdir(gone.c_str()), 0);
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  StdoutCapture out(dir.file("stdout"));
  // The cause is reported as a Nastygram line carrying the system's error text, and -1 is
  // returned.
  EXPECT_EQ(unpackPacket(qwk), -1);
  EXPECT_EQ(out.text(),
            "\t\tUnarchiving file...\n\t\tNastygram: Cannot create ./scanwork: No such file or directory\n");
  // Back to the test directory, so later relative paths resolve again.
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
}

TEST_F(ArchiverTest, ChangedPacketIsPackedBackBeforeTheNextUnpack) {
  std::string first = copyFixture("VISION3.QWK", "FIRST.QWK");
  std::string second = copyFixture("TESTBBS.QWK", "SECOND.QWK");
  {
    StdoutCapture out(dir.file("stdout"));
    ASSERT_EQ(unpackPacket(first), 0);
  }
  inputPacket = first;
  packet::writeFile("./scanwork/003.NDX", "new index");
  // Marks the first packet as unpacked and changed, so the next unpackPacket must archive
  // ./scanwork back into it first.
  packetChanged = 1;

  StdoutCapture out(dir.file("stdout"));
  EXPECT_EQ(unpackPacket(second), 0);
  // The archiving line comes before the unarchiving one, and packetChanged is cleared once the
  // changes are packed back.
  EXPECT_EQ(out.text(), "\t\tArchiving file...\n\t\tUnarchiving file...\n");
  EXPECT_EQ(packetChanged, 0);
  Entries packed = sortedArchive(first);
  EXPECT_NE(std::find(packed.begin(), packed.end(), Entries::value_type{"003.NDX", "new index"}), packed.end());
  // The repacked first packet holds its original entries plus the new 003.NDX.
  EXPECT_EQ(packed.size(), sortedArchive(fixtures + "VISION3.QWK").size() + 1);
  EXPECT_EQ(directoryFiles("./scanwork"), sortedArchive(second));
}

TEST_F(ArchiverTest, AChangedPacketThatCannotBePackedBackIsKeptAsideBeforeTheNextUnpack) {
  std::string first = copyFixture("VISION3.QWK", "FIRST.QWK");
  {
    StdoutCapture out(dir.file("stdout"));
    ASSERT_EQ(unpackPacket(first), 0);
  }
  inputPacket = first;
  packet::writeFile("./scanwork/003.NDX", "new index");
  packetChanged = 1;
  programSettings.archiverName = "NOSUCH.EXE";
  // A snapshot of the changed work directory, to compare with what gets moved aside.
  Entries changed = directoryFiles("./scanwork");

  StdoutCapture out(dir.file("stdout"));
  std::string second = copyFixture("TESTBBS.QWK", "SECOND.QWK");
  EXPECT_EQ(unpackPacket(second), 0);
  // A program that cannot start gives Archiver Error -1. The changes move to the first free name,
  // ./scanwork-kept1, and the unpack of the second packet still goes ahead and succeeds.
  EXPECT_EQ(out.text(),
            "\t\tArchiving file...\n\t\tNastygram: Archiver Error -1!\n"
            "\t\tNastygram: Changes kept in ./scanwork-kept1\n\t\tUnarchiving file...\n");
  EXPECT_EQ(packetChanged, 0);
  EXPECT_EQ(directoryFiles("./scanwork-kept1"), changed);
  EXPECT_EQ(directoryFiles("./scanwork"), sortedArchive(second));
}

// When the work directory cannot be moved aside (here every name it could take is used),
// its changes stay in it, marked, and neither an unpack nor the shutdown empties it.
TEST_F(ArchiverTest, ChangesThatCannotBeMovedAsideStayInTheWorkDirectory) {
  // Puts a plain file at every name from scanwork-kept1 to scanwork-kept999, so no kept name is
  // free.
  for (int n = 1; n < 1000; ++n) packet::writeFile(dir.file("scanwork-kept" + std::to_string(n)), "");
  packet::writeFile(dir.subdir("scanwork") + "MESSAGES.DAT", "changed");
  programSettings.archiverName = "NOSUCH.EXE";
  inputPacket = copyFixture("VISION3.QWK", "V.QWK");
  packetChanged = 1;
  StdoutCapture out(dir.file("stdout"));
  // With nowhere to move the changes, the unpack returns -1 instead of extracting over them.
  EXPECT_EQ(unpackPacket(copyFixture("TESTBBS.QWK", "T.QWK")), -1);
  packetChanged = 0;
  // Even with packetChanged cleared, an unpack into the marked work directory is refused.
  EXPECT_EQ(unpackPacket(dir.file("T.QWK")), -1);  // a later unpack, as in a new run
  EXPECT_EQ(out.text(),
            "\t\tArchiving file...\n\t\tNastygram: Archiver Error -1!\n"
            "\t\tNastygram: Changes kept in ./scanwork\n"
            "\t\tUnarchiving file...\n"
            "\t\tNastygram: ./scanwork holds changes that were not packed back\n");
  EXPECT_FALSE(workDirNeedsCleaning());
  EXPECT_EQ(packet::readFile("./scanwork/MESSAGES.DAT"), "changed");
}

TEST_F(ArchiverTest, RepackFailureIsReportedAndKeepsTheOldPacket) {
  std::string qwk = copyFixture("VISION3.QWK", "KEEP.QWK");
  std::string before = packet::readFile(qwk);
  struct Case {
    const char* archiver;
    bool workDir;
    std::string expected;
  };
  // The first case has changes that are moved aside. The second has no work directory, and the
  // archiver itself exits with 12.
  const Case cases[] = {
      {"NOSUCH.EXE", true,
       "\t\tArchiving file...\n\t\tNastygram: Archiver Error -1!\n"
       "\t\tNastygram: Changes kept in ./scanwork-kept1\n"},
      // No work directory: the archiver finds nothing to pack, and its own words follow.
      {"PKZIP.EXE", false,
       "\t\tArchiving file...\n\t\tNastygram: Archiver Error 12!\n\t\tpkzip: " + qwk + ": nothing to do\n"},
  };
  for (const Case& c : cases) {
    fs::remove_all("./scanwork");
    if (c.workDir) packet::writeFile(dir.subdir("scanwork") + "MESSAGES.DAT", "changed");
    programSettings.archiverName = c.archiver;
    inputPacket = qwk;
    StdoutCapture out(dir.file("stdout"));
    int code = repackPacket();
    EXPECT_EQ(out.text(), c.expected);
    EXPECT_NE(code, 0);
    // In both cases the packet file is unchanged and ./scanwork is gone: moved aside in the first
    // case, never made in the second.
    EXPECT_EQ(packet::readFile(qwk), before) << c.archiver;
    EXPECT_FALSE(fs::exists("./scanwork")) << c.archiver;
  }
  // Only the first case had changes to keep, so only the kept directory it moved them to exists.
  EXPECT_EQ(directoryFiles("./scanwork-kept1"), (Entries{{"MESSAGES.DAT", "changed"}}));
}

// After a re-pack that worked, the archiver's own warning ("name warning: text") is
// passed on; other output it wrote stays hidden.
TEST_F(ArchiverTest, ASuccessfulRepackPassesOnTheArchiversWarning) {
  std::string qwk = copyFixture("VISION3.QWK", "NOTE.QWK");
  std::string archiver = dir.file("zipper");
  struct Case {
    const char* output;
    std::string expected;
  };
  // Going by these cases, a warning is passed on as a Message line only when it is the last line
  // the archiver wrote and starts with the archiver's own name. An earlier warning, a line without
  // "warning:", or one naming another program is not passed on.
  const Case cases[] = {
      {"echo '  updating: MESSAGES.DAT'; echo 'zipper warning: NOTE.QWK: written as a ZIP archive' >&2",
       "\t\tArchiving file...\n\t\tMessage: zipper warning: NOTE.QWK: written as a ZIP archive\n"},
      {"echo 'zipper warning: early'; echo '  updating: MESSAGES.DAT'", "\t\tArchiving file...\n"},
      {"echo 'zipper: NOTE.QWK written with 6 entries'", "\t\tArchiving file...\n"},
      {"echo 'other warning: not its own'", "\t\tArchiving file...\n"},
      {"true", "\t\tArchiving file...\n"},
  };
  for (const Case& c : cases) {
    // Each script ends with exit 0, so repackPacket succeeds and only the output differs between
    // cases.
    writeScript(archiver, std::string(c.output) + "; exit 0");
    // Each round recreates the work directory with a changed file to pack.
    packet::writeFile(dir.subdir("scanwork") + "MESSAGES.DAT", "changed");
    programSettings.archiverName = archiver;
    inputPacket = qwk;
    StdoutCapture out(dir.file("stdout"));
    EXPECT_EQ(repackPacket(), 0) << c.output;
    EXPECT_EQ(out.text(), c.expected) << c.output;
  }
}

// The stand-in's own warning reaches the user: a packet in a format it can read but not
// write (ar) comes back as a ZIP, and the transcript says so.
TEST_F(ArchiverTest, APacketWrittenInAnotherFormatIsSaidSo) {
  const std::string qwk = dir.file("AR.QWK");
  // Builds a one-entry ar archive with libarchive as the packet. The expected message shows the
  // default archiver can read this format but not write it.
  archive* a = archive_write_new();
  ASSERT_EQ(archive_write_set_format_ar_svr4(a), ARCHIVE_OK);
  ASSERT_EQ(archive_write_open_filename(a, qwk.c_str()), ARCHIVE_OK);
  archive_entry* e = archive_entry_new();
  archive_entry_set_pathname(e, "MESSAGES.DAT");
  archive_entry_set_filetype(e, AE_IFREG);
  archive_entry_set_perm(e, 0644);
  archive_entry_set_size(e, 3);
  archive_write_header(a, e);
  archive_write_data(a, "old", 3);
  archive_entry_free(e);
  ASSERT_EQ(archive_write_close(a), ARCHIVE_OK);
  archive_write_free(a);
  packet::writeFile(dir.subdir("scanwork") + "MESSAGES.DAT", "new");
  inputPacket = qwk;
  StdoutCapture out(dir.file("stdout"));
  EXPECT_EQ(repackPacket(), 0);
  EXPECT_EQ(out.text(), "\t\tArchiving file...\n\t\tMessage: pkzip warning: " + qwk +
                            ": cannot write its format (ar (GNU/SVR4)); written as a ZIP archive\n");
  // The packet now holds only the new content of MESSAGES.DAT.
  EXPECT_EQ(sortedArchive(qwk), (Entries{{"MESSAGES.DAT", "new"}}));
}

TEST_F(ArchiverTest, RepackIntoAMissingDirectoryCreatesNothing) {
  packet::writeFile(dir.subdir("scanwork") + "MESSAGES.DAT", "changed");
  // The packet's directory does not exist. The repack must fail with an Archiver Error line and
  // must not create that directory.
  inputPacket = dir.file("gone/P.QWK");
  StdoutCapture out(dir.file("stdout"));
  EXPECT_NE(repackPacket(), 0);
  EXPECT_NE(out.text().find("Nastygram: Archiver Error "), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.file("gone")));
}

TEST_F(ArchiverTest, CleanWorkDirDeletesEveryFileAndNothingElse) {
  std::string work = dir.subdir("scanwork");
  // An empty work directory stays empty: the marker goes with the rest.
  cleanWorkDir();
  EXPECT_TRUE(fs::is_empty(work));

  packet::writeFile(work + "MESSAGES.DAT", "m");
  packet::writeFile(work + "NOEXT", "n");
  packet::writeFile(dir.file("outside.txt"), "precious");
  // A symlink in the work directory is removed, while the file it points to outside keeps its
  // content.
  fs::create_symlink(dir.file("outside.txt"), work + "LINK.DAT");
  // A subdirectory and its files stay; only the files at the top level are deleted.
  dir.subdir("scanwork/SUB");
  packet::writeFile(work + "SUB/KEPT.DAT", "k");
  cleanWorkDir();
  std::vector<std::string> left;
  for (const auto& f : fs::directory_iterator(work)) left.push_back(f.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"SUB"});
  EXPECT_EQ(packet::readFile(dir.file("outside.txt")), "precious");
  EXPECT_TRUE(fs::exists(work + "SUB/KEPT.DAT"));
}

TEST_F(ArchiverTest, SwappedRunsKeepPacketNamesOutOfTheShell) {
  // With swapOnShell 1, the unarchiver and archiver run through the COMSPEC interpreter, as the
  // next test's cases show.
  programSettings.swapOnShell = 1;
  // A name that would run commands if it reached the shell unquoted.
  std::string name = "it's my mail; touch PWNED $(touch PWNED2) `touch PWNED3`.qwk";
  std::string qwk = copyFixture("VISION3.QWK", name);
  {
    StdoutCapture out(dir.file("stdout"));
    EXPECT_EQ(unpackPacket(qwk), 0);
    EXPECT_EQ(out.text(), "\t\tUnarchiving file...\n");
  }
  EXPECT_EQ(directoryFiles("./scanwork"), sortedArchive(qwk));

  packet::writeFile("./scanwork/003.NDX", "added");
  inputPacket = qwk;
  StdoutCapture out(dir.file("stdout"));
  EXPECT_EQ(repackPacket(), 0);
  EXPECT_EQ(out.text(), "\t\tArchiving file...\n");
  EXPECT_EQ(sortedArchive(qwk).size(), sortedArchive(fixtures + "VISION3.QWK").size() + 1);
  // None of the commands inside the name ran, in either the unpack or the repack.
  for (const char* pwned : {"PWNED", "PWNED2", "PWNED3"}) EXPECT_FALSE(fs::exists(pwned)) << pwned;
}

TEST_F(ArchiverTest, SwappedRunReportsTheInterpretersCode) {
  programSettings.swapOnShell = 1;
  copyFixture("VISION3.QWK", "V.QWK");
  {
    // The interpreter runs but cannot find the program: its own exit code (127).
    programSettings.unarchiverName = "NOSUCH.EXE";
    StdoutCapture out(dir.file("stdout"));
    EXPECT_EQ(unpackPacket(dir.file("V.QWK")), 127);
  }
  {
    // The interpreter itself cannot start: the system's error number.
    EnvGuard noShell("COMSPEC", dir.file("no-shell"));
    programSettings.unarchiverName = "PKUNZIP.EXE";
    StdoutCapture out(dir.file("stdout"));
    // ENOENT, because COMSPEC now names a file that does not exist.
    EXPECT_EQ(unpackPacket(dir.file("V.QWK")), ENOENT);
  }
}

TEST(SwapRun, CommandTailForms) {
  TempDir dir;
  std::string program = dir.file("prog");
  writeScript(program, "printf '%s|' \"$@\" > \"" + dir.file("args") + "\"; exit 9");
  struct Case {
    const char* tail;
    const char* args;
  };
  // A leading /c, in either case and after any blanks, becomes -c, with the rest of the tail kept
  // as one argument, double spaces included. Any other tail is split at runs of blanks. An empty
  // tail passes no argument, and printf then prints only the bare format "|".
  const Case cases[] = {
      {"/c echo a  b", "-c|echo a  b|"},
      {" /C pkunzip x y", "-c|pkunzip x y|"},
      {"", "|"},  // no arguments: an interactive shell
      {"one  two", "one|two|"},
  };
  for (const Case& c : cases) {
    SwapResult r = swapRun(program, c.tail, "paksift.swp");
    EXPECT_EQ(r.status, SwapRan) << c.tail;
    // exitByte carries the program's exit status, 9.
    EXPECT_EQ(r.exitByte, 9) << c.tail;
    EXPECT_EQ(packet::readFile(dir.file("args")), c.args) << c.tail;
  }
  SwapResult missing = swapRun(dir.file("none"), "/c true", "paksift.swp");
  // A missing program gives SwapNoStart, with the error number in exitByte.
  EXPECT_EQ(missing.status, SwapNoStart);
  EXPECT_EQ(missing.exitByte, ENOENT);
  EXPECT_FALSE(xmsPresent());
  EXPECT_FALSE(emsPresent());
  // No XMS or EMS is present here, and no swap file is left behind.
  EXPECT_FALSE(fs::exists("paksift.swp"));
}

TEST(SwapRun, QuotedWordsReachTheProgramUnchanged) {
  const char* words[] = {"plain", "two words", "it's", "'", "$HOME", "`id`", "a\\b", "semi;colon",
                         "*.*", "line\nbreak", ""};
  for (const char* word : words) {
    TempDir dir;
    std::string out = dir.file("out");
    // Each word goes through shellQuote into a /c command for /bin/sh and must come back from
    // printf byte for byte. The cases include quotes, a dollar sign, backticks, a backslash, a
    // newline and the empty word.
    SwapResult r = swapRun("/bin/sh", "/c printf %s " + shellQuote(word) + " > " + shellQuote(out),
                           "paksift.swp");
    ASSERT_EQ(r.exitByte, 0) << word;
    EXPECT_EQ(packet::readFile(out), word);
  }
}

TEST_F(ArchiverTest, DosShellHandsOverTheTerminalAndRestoresTheScreen) {
  batchMode = 0;
  for (int swap : {0, 1}) {
    kit::ScriptedTerminal terminal;
    // Each round gets its own terminal and screen with a filled background and a hidden cursor.
    kit::videoInit(terminal);
    kit::fillRect(0, 0, 24, 79, 0xB1, 0x17);
    kit::fillRect(5, 10, 5, 20, 'X', 0x4E);
    kit::hideCursor();
    kit::ScreenImage before = kit::saveScreen();

    std::string shell = dir.file("shell");
    // The script records its argument count, to check that the shell was started with none.
    writeScript(shell, "printf '%s' \"$#\" > \"" + dir.file("ran") + "\"");
    EnvGuard comspec("COMSPEC", shell);
    programSettings.swapOnShell = static_cast<std::int16_t>(swap);
    StdoutCapture out(dir.file("stdout"));
    dosShell();
    // Only the swapped form prints a message, and without a newline.
    EXPECT_EQ(out.text(), swap ? "Swapping to PAKSIFT.SWP" : "") << swap;
    EXPECT_EQ(packet::readFile(dir.file("ran")), "0") << swap;  // run without arguments
    // The terminal is suspended once for the shell. Afterwards the screen, including the run of
    // 'X', is redrawn cell for cell, and the cursor stays hidden.
    EXPECT_EQ(terminal.suspends(), 1);
    EXPECT_EQ(kit::saveScreen().cells, before.cells);
    EXPECT_FALSE(kit::cursorVisible());
    kit::videoShutdown();
  }
}

TEST_F(ArchiverTest, DosShellLeavesNoGhostOfTheWindowsOpenMeanwhile) {
  batchMode = 0;
  kit::ScriptedTerminal terminal;
  kit::videoInit(terminal);
  kit::fillRect(0, 0, 24, 79, 0xB0, 0x17);
  const kit::ScreenImage background = kit::saveScreen();
  const kit::WindowHandle pulldown = kit::openWindow(1, 2, 5, 23, kit::BorderSingle, 0x1F, 0x1F);
  kit::writeText("Select File");
  const kit::ScreenImage withWindow = kit::saveScreen();

  std::string shell = dir.file("shell");
  writeScript(shell, "exit 0");
  EnvGuard comspec("COMSPEC", shell);
  programSettings.swapOnShell = 0;
  // Runs with a window open, and afterwards the screen must show that window again.
  dosShell();
  EXPECT_EQ(kit::saveScreen().cells, withWindow.cells);
  // Closing the window shows the background as it was, not a copy of the window.
  kit::closeWindow(pulldown);
  EXPECT_EQ(kit::saveScreen().cells, background.cells);
  kit::videoShutdown();
}

}  // namespace
