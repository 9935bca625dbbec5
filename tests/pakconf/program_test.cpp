#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

TEST(PakconfProgram, WithoutATerminalItEndsWithAMessage) {
  TempDir dir;
  const ProgramRun run = runProgram(builtProgram("pakconf"), {"pakconf"}, dir.path,
                                    {"PAKSIFT_HOME=" + dir.path});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("PAKSIFT.CFG")));
}

}  // namespace
