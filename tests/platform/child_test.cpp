/*
 * Tests the platform helpers for child processes. runChild and startChild run a program directly,
 * with each argument as one word, and report its exit code, or -1 and startError when it cannot
 * start; with capture on, they collect the output and keep its last line. lastOutputLine reduces
 * output to the last line a terminal would show. resolveProgram maps DOS-style names to
 * executables in a fixed search order, and commandInterpreter picks a shell from the environment.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "support/fd_capture.h"
#include "support/packet_builder.h"
#include "platform/child.h"
#include "platform/files.h"
#include "support/temp_dir.h"
#include "support/test_env.h"

namespace {


// The #! line and mode 0755 let the system run the script directly.
void writeScript(const std::string& path, const std::string& body) {
  packet::writeFile(path, "#!/bin/sh\n" + body + "\n");
  chmod(path.c_str(), 0755);
}

TEST(RunChild, ReturnsTheExitCodeAsTheChildGivesIt) {
  struct Case {
    const char* body;
    int expected;
  };
  const Case cases[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"exit 255", 255},
      {"kill -TERM $$", 128 + 15},  // a killed child is never a success
  };
  TempDir dir;
  for (const Case& c : cases) {
    writeScript(dir.file("child"), c.body);
    EXPECT_EQ(platform::runChild(dir.file("child"), {}, false), c.expected) << c.body;
  }
}

TEST(RunChild, MinusOneWhenTheProgramCannotStart) {
  TempDir dir;
  // Not there at all.
  EXPECT_EQ(platform::runChild(dir.file("nothing"), {}, false), -1);
  EXPECT_EQ(platform::runChild("no-such-program-anywhere", {}, false), -1);
  // startError carries the errno of the failed start, ENOENT for a missing file.
  EXPECT_EQ(platform::startChild(dir.file("nothing"), {}, false).startError, ENOENT);
  // Executable bit, but nothing the system can run (no shell stands in for it).
  packet::writeFile(dir.file("junk"), std::string("\x01\x02\x03 not a program\n"));
  chmod(dir.file("junk").c_str(), 0755);
  platform::ChildRun run = platform::startChild(dir.file("junk"), {}, false);
  EXPECT_EQ(run.exitCode, -1);
  EXPECT_NE(run.startError, 0);
}

TEST(RunChild, PassesEachArgumentAsOneWordWithoutAShell) {
  TempDir dir;
  // The script writes each argument in brackets, so the output shows how the words arrived.
  writeScript(dir.file("args"), "for a in \"$@\"; do printf '[%s]' \"$a\"; done > \"" + dir.file("out") + "\"");
  // Blanks, "$HOME", ";" and "*" arrive unexpanded, and the empty string still counts as an
  // argument, shown by "[]".
  ASSERT_EQ(platform::runChild(dir.file("args"), {"a b", "$HOME", "it's;*", ""}, false), 0);
  EXPECT_EQ(packet::readFile(dir.file("out")), "[a b][$HOME][it's;*][]");
}

TEST(RunChild, CapturedOutputNeverReachesTheTerminal) {
  TempDir dir;
  writeScript(dir.file("talk"), "echo to-out; echo to-err >&2; exit 3");
  // FdCapture redirects this process's descriptors 1 and 2 to files, so anything the child writes
  // to the inherited streams shows up there.
  for (bool capture : {true, false}) {
    FdCapture out(1, dir.file("out.txt"));
    FdCapture err(2, dir.file("err.txt"));
    const platform::ChildRun run = platform::startChild(dir.file("talk"), {}, capture);
    std::string outText = out.stop();
    std::string errText = err.stop();
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(outText, capture ? "" : "to-out\n") << capture;
    EXPECT_EQ(errText, capture ? "" : "to-err\n") << capture;
    // lastLine is filled only when capturing; "to-err" is the line written last.
    EXPECT_EQ(run.lastLine, capture ? "to-err" : "") << capture;
  }
}

TEST(RunChild, LargeOutputOnBothStreamsCannotBlockTheChild) {
  // Far more than a pipe holds, on both streams, before the child ends.
  TempDir dir;
  // Each stream gets 2000 lines of 501 bytes, about 1 MB, so the child would stall if only one
  // stream were read while the other's pipe was full.
  writeScript(dir.file("loud"),
              "i=0; while [ $i -lt 2000 ]; do printf '%0500d\\n' $i; printf '%0500d\\n' $i >&2; "
              "i=$((i+1)); done; echo 'loud: the end' >&2; exit 2");
  const platform::ChildRun run = platform::startChild(dir.file("loud"), {}, true);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.lastLine, "loud: the end");
}

TEST(LastOutputLine, AsATerminalWouldHaveShownIt) {
  struct Case {
    std::string output, line;
  };
  // Trailing blank lines are skipped, runs of blanks and tabs collapse to one blank, text after
  // the last carriage return wins, and escape sequences and control characters are dropped.
  const Case cases[] = {
      {"", ""},
      {"one\ntwo\n", "two"},
      {"one\ntwo", "two"},
      {"error: bad\n\n   \n", "error: bad"},
      {"  indented\ttab  \n", "indented tab"},
      {"progress 10%\rprogress 100%\rdone\r\n", "done"},
      {"\x1b[31mred\x1b[0m text\n", "red text"},
      {"bell\a and\x01 more\n", "bell and more"},
      {"Pak\xD0\xB5t\n", "Pak\xD0\xB5t"},  // UTF-8 stays as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.output));
    EXPECT_EQ(platform::lastOutputLine(c.output), c.line);
  }
}

TEST(ResolveProgram, SearchOrder) {
  // This TempDir is the current directory, which is why writeScript("here") resolves as "./here".
  TempDir dir(true);
  std::string bin = dir.subdir("bin");
  std::string other = dir.subdir("other");
  // PATH holds only bin and then other.
  EnvGuard path("PATH", (bin + ":" + other).c_str());
  writeScript("here", "exit 0");                 // current directory
  writeScript(bin + "here", "exit 0");           // also on PATH
  writeScript(bin + "tool", "exit 0");           // Unix spelling only
  writeScript(other + "TWICE.EXE", "exit 0");    // as given ...
  writeScript(bin + "twice", "exit 0");          // ... wins over the Unix spelling
  writeScript(dir.subdir("sub") + "zip", "exit 0");
  packet::writeFile(bin + "plain", "not executable");

  // The current directory is searched before PATH.
  EXPECT_EQ(platform::resolveProgram("here"), "./here");
  EXPECT_EQ(platform::resolveProgram("tool"), bin + "tool");
  // When the name as given is not found, an .EXE, .COM or .BAT suffix is dropped and the name
  // lowercased; .TXT is not dropped.
  EXPECT_EQ(platform::resolveProgram("TOOL.EXE"), bin + "tool");
  EXPECT_EQ(platform::resolveProgram("Tool.Com"), bin + "tool");
  EXPECT_EQ(platform::resolveProgram("TOOL.BAT"), bin + "tool");
  // The exact name in a later PATH entry wins over the lowercased name in an earlier one.
  EXPECT_EQ(platform::resolveProgram("TWICE.EXE"), other + "TWICE.EXE");
  // A name with a directory part is not looked up on PATH; the path is kept and only the last part
  // is changed.
  EXPECT_EQ(platform::resolveProgram(dir.file("sub/ZIP.EXE")), dir.file("sub/zip"));
  EXPECT_EQ(platform::resolveProgram("sub/ZIP.EXE"), "sub/zip");
  // A file without execute permission is not a match.
  EXPECT_EQ(platform::resolveProgram("plain"), "");
  EXPECT_EQ(platform::resolveProgram("TOOL.TXT"), "");
  EXPECT_EQ(platform::resolveProgram(""), "");
}

TEST(ResolveProgram, FallsBackToTheProgramDirectory) {
  // A name found nowhere else is taken from the directory of the running program,
  // the way PKUNZIP.EXE finds the pkunzip installed next to paksift.
  TempDir dir(true);
  EnvGuard path("PATH", dir.path.c_str());
  // The process id keeps the name distinct for each test process.
  std::string name = "probe-" + std::to_string(getpid());
  std::string installed = platform::programDirectory() + name;
  writeScript(installed, "exit 7");
  // Remove deletes the script from the program directory even when an expectation fails.
  struct Remove {
    std::string p;
    ~Remove() { unlink(p.c_str()); }
  } remove{installed};
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(platform::resolveProgram(upper + ".EXE"), installed);
  // runChild resolves names the same way, so the installed script runs and its exit code 7 comes
  // back.
  EXPECT_EQ(platform::runChild(upper + ".EXE", {}, true), 7);
  // The current directory comes first.
  writeScript(name, "exit 0");
  EXPECT_EQ(platform::resolveProgram(name), "./" + name);
}

TEST(CommandInterpreter, ComspecThenShellThenBinSh) {
  struct Case {
    const char* comspec;
    const char* shell;
    const char* expected;
  };
  // An empty COMSPEC counts as unset, and /bin/sh is used when neither variable is set.
  const Case cases[] = {
      {"/opt/cmd", "/bin/bash", "/opt/cmd"},
      {nullptr, "/bin/bash", "/bin/bash"},
      {"", "/bin/zsh", "/bin/zsh"},
      {nullptr, nullptr, "/bin/sh"},
  };
  for (const Case& c : cases) {
    EnvGuard comspec("COMSPEC", c.comspec);
    EnvGuard shell("SHELL", c.shell);
    EXPECT_EQ(platform::commandInterpreter(), c.expected);
  }
}

}  // namespace
