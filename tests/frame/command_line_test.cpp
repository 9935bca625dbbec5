/*
 * Tests how the command line is read in two ways: by calling parseCommandLine directly, and by
 * running the built program as a child process. The direct test compares the returned result and
 * the shared program globals after each case: screen row, bypass and batch flags, input packet and
 * work directory prefix. The process tests compare the exit status and the captured output,
 * including the exact usage text, the help and version options, a batch run with no terminal and
 * an interactive run with no terminal.
 */
#include "paksift/frame/command_line.h"

#include <vector>

#include "screen_fixture.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace common;
using namespace paksift::frame;
using namespace paksift::state;

namespace {

// Each test starts and ends with reset program state, and the screen's last row set to 24, so a
// case with no row switch can expect 24.
class CommandLineTest : public testing::Test {
 protected:
  void SetUp() override {
    resetProgramState();
    programSettings.screenLastRow = 24;
  }
  void TearDown() override { resetProgramState(); }
};

// The table shows several rules. A later row switch overrides an earlier one, so /5 then /4 gives
// 42. /b makes the input packet MESSAGES.DAT whichever side of /q it comes on. A /b directory gets
// a trailing slash only if it lacks one, so "/b=" gives "/". An unknown argument sets showUsage,
// but switches before it keep their effect.
TEST_F(CommandLineTest, Options) {
  // Each field left out of a table row defaults to no usage screen, row 24, every flag off and
  // empty strings.
  struct Case {
    std::vector<std::string_view> args;
    bool usage = false;
    int lastRow = 24;
    bool mono = false;
    bool bypass = false, batch = false;
    std::string packet, prefix;
    bool load = false;
    std::string loadDir;
  };
  // args, usage, screenLastRow, mono, bypass, batch, inputPacket, workDirPrefix, load, its dir
  const Case cases[] = {
      {{}, false, 24, false, false, false, "", "", false, ""},
      {{"/5"}, false, 49, false, false, false, "", "", false, ""},
      {{"-4"}, false, 42, false, false, false, "", "", false, ""},
      {{"/50"}, false, 49, false, false, false, "", "", false, ""},  // extra characters are ignored
      {{"/5", "/4"}, false, 42, false, false, false, "", "", false, ""},
      {{"/m"}, false, 24, true, false, false, "", "", false, ""},
      {{"/M"}, false, 24, true, false, false, "", "", false, ""},
      {{"/b"}, false, 24, false, true, false, "MESSAGES.DAT", "", true, "./"},
      {{"/B=/work/pkt"}, false, 24, false, true, false, "MESSAGES.DAT", "/work/pkt/", true, "/work/pkt/"},
      {{"/b=/work/pkt/"}, false, 24, false, true, false, "MESSAGES.DAT", "/work/pkt/", true, "/work/pkt/"},
      {{"/b="}, false, 24, false, true, false, "MESSAGES.DAT", "/", true, "/"},
      {{"/q=X.QWK", "/b"}, false, 24, false, true, true, "MESSAGES.DAT", "", true, "./"},
      {{"/b", "/q=X.QWK"}, false, 24, false, true, true, "MESSAGES.DAT", "", true, "./"},
      {{"/q=X.QWK"}, false, 24, false, false, true, "X.QWK", "", false, ""},
      {{"/Q"}, false, 24, false, false, true, "", "", false, ""},
      {{"FOO"}, true, 24, false, false, false, "", "", false, ""},
      {{"/?"}, true, 24, false, false, false, "", "", false, ""},
      {{"/x"}, true, 24, false, false, false, "", "", false, ""},
      {{"/"}, true, 24, false, false, false, "", "", false, ""},
      {{""}, true, 24, false, false, false, "", "", false, ""},
      {{"/5", "FOO", "/4"}, true, 49, false, false, false, "", "", false, ""},  // stops at the first bad argument
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.args.begin(), c.args.end())));
    // SetUp is called again by hand for every case, because the fixture runs it only once for the
    // whole table and each case changes the globals.
    SetUp();
    CommandLineResult result = parseCommandLine(c.args);
    EXPECT_EQ(result.showUsage, c.usage);
    EXPECT_EQ(programSettings.screenLastRow, c.lastRow);
    EXPECT_EQ(result.forceMonochrome, c.mono);
    // bypassUnpack and batchMode are integer flags, so the expected bool is turned into 1 or 0.
    EXPECT_EQ(bypassUnpack, c.bypass ? 1 : 0);
    EXPECT_EQ(batchMode, c.batch ? 1 : 0);
    EXPECT_EQ(inputPacket, c.packet);
    EXPECT_EQ(workDirPrefix, c.prefix);
    EXPECT_EQ(result.loadConferences, c.load);
    if (c.load) {
      EXPECT_EQ(result.conferencesDir, c.loadDir);
    }
  }
}

// These are the exact bytes of the usage screen; the process tests compare the whole output
// against them, so any change in spacing or in a trailing blank fails them.
const char* const expectedUsage =
    "\n"
    "Clattermonks PAKSIFT v3.0"
    "                    "  // the version's two blanks and eighteen more
    "(c) ClatterMonks Software \n"
    "Usage: PAKSIFT [/5] [/4] [/m] [/b[=<workdir>]] [/q=<filename>] [/?]\n"
    " \n"
    "Option :  /5 = Start PAKSIFT in 50-line mode\n"
    "          /4 = Start PAKSIFT in 43-line mode\n"
    "          /m = Force PAKSIFT into monochrome mode\n"
    "          /b = Bypass un-archiving process\n"
    "               (optionally specify work directory)\n"
    "          /q = Specify input packet for Qwksets\n"
    "          /? = Display this help screen\n"
    " \n";

// An explicit /?, an unknown word, an unknown switch, or a bad switch after a valid /5 each print
// the usage screen and end with status 98.
TEST(UsageScreen, ProgramWritesItAndEndsWith98) {
  TempDir dir;
  for (std::vector<std::string> args : {std::vector<std::string>{"/?"}, {"FOO"}, {"/x"}, {"/5", "-z"}}) {
    SCOPED_TRACE(args.back());
    ProgramRun run = runProgram(builtProgram("paksift"), args, dir.path);
    EXPECT_EQ(run.exitStatus, 98);
    EXPECT_EQ(run.output, expectedUsage);
  }
}

TEST(UsageScreen, HelpAndVersionEndNormally) {
  // The Linux options end with status 0 and leave the screen alone; /h is still a DOS
  // switch the program does not know.
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string output;
  };
  // --help and -h are also honoured after a DOS switch. A longer word that only starts like --help
  // is treated as unknown.
  const Case cases[] = {
      {{"--help"}, 0, expectedUsage},
      {{"-h"}, 0, expectedUsage},
      {{"/5", "--help"}, 0, expectedUsage},
      {{"--version"}, 0, "paksift 3.0\n"},
      {{"/h"}, 98, expectedUsage},
      {{"--helpme"}, 98, expectedUsage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    ProgramRun run = runProgram(builtProgram("paksift"), c.args, dir.path, {"TERM=dumb"});
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.output, c.output);
  }
}

TEST(BatchRun, NeedsNoTerminal) {
  // Standard input is /dev/null and standard output a pipe: a batch run must neither
  // start curses nor fail for want of a terminal.
  TempDir dir;
  // /q without =name names no packet.
  ProgramRun run = runProgram(builtProgram("paksift"), {"/q"}, dir.path, {"TERM=dumb"});
  EXPECT_EQ(run.exitStatus, 2);  // no packet named: nothing ran
  EXPECT_FALSE(run.output.empty());
  // An escape byte here would mean terminal control sequences were written to the pipe.
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.output.find("Cleaning Work DIR"), std::string::npos);  // no ./scanwork here
}

// With no arguments the run is interactive. Started from the helper, without a terminal, it ends
// with status 1 and prints nothing rather than blocking on key reads.
TEST(InteractiveRun, WithoutATerminalEndsInsteadOfWaitingForKeys) {
  TempDir dir;
  ProgramRun run = runProgram(builtProgram("paksift"), {}, dir.path);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.output, "");
}

}  // namespace
