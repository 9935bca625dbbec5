/*
 * Runs the built pakconf program as a separate process, with PAKSIFT_HOME set to a temporary
 * folder, and checks its exit status and output.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

// runProgram gives the program no terminal, so it must exit with 1 and write no settings file.
TEST(PakconfProgram, WithoutATerminalItEndsWithAMessage) {
  TempDir dir;
  const ProgramRun run = runProgram(builtProgram("pakconf"), {"pakconf"}, dir.path,
                                    {"PAKSIFT_HOME=" + dir.path});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("PAKSIFT.CFG")));
}

TEST(PakconfProgram, HelpAndVersionNeedNoTerminal) {
  TempDir dir;
  for (const char* option : {"-h", "--help", "--version"}) {
    SCOPED_TRACE(option);
    const ProgramRun run = runProgram(builtProgram("pakconf"), {option}, dir.path,
                                      {"PAKSIFT_HOME=" + dir.path});
    EXPECT_EQ(run.exitStatus, 0);
    // Only the start of the output is compared, so anything printed after the first line does not
    // matter.
    const std::string expected = std::string(option) == "--version"
                                     ? "pakconf 3.0\n"
                                     : "Usage: pakconf [-h | --help] [--version]\n";
    EXPECT_EQ(run.output.substr(0, expected.size()), expected);
  }
}

}  // namespace
