#include "paksift/frame/startup.h"

#include <filesystem>
#include <fstream>

#include "screen_fixture.h"
#include "support/temp_dir.h"

namespace {

class StartupTest : public ScreenTest {
 protected:
  void TearDown() override {
    batchMode = 0;
    ScreenTest::TearDown();
  }
};

TEST_F(StartupTest, MainScreenFillAndBanner) {
  showMainScreen();
  EXPECT_EQ(kit::cellAt(0, 0), (kit::Cell{0xB0, colorOf(MainFill)}));
  EXPECT_EQ(kit::cellAt(23, 79), (kit::Cell{0xB0, colorOf(MainFill)}));
  const std::string banner =
      " ClatterMonks PAKSIFT    Scan QWK Packets v3.0       (c) ClatterMonks Software";
  EXPECT_EQ(kit::rowText(24), banner + std::string(80 - banner.size(), ' '));
  EXPECT_EQ(kit::cellAt(24, 0).attr, colorOf(MainLastLine));
  EXPECT_EQ(kit::cellAt(24, 79).attr, colorOf(MainLastLine));
}

TEST_F(StartupTest, BannerOnTheConfiguredLastRow) {
  kit::setScreenRows(50);
  programSettings.screenLastRow = 49;
  showMainScreen();
  EXPECT_EQ(textAt(49, 1, 20), "ClatterMonks PAKSIFT");
  EXPECT_EQ(kit::cellAt(48, 0).ch, 0xB0);
}

TEST_F(StartupTest, ShutdownRemovesTheWorkDirectory) {
  struct Case {
    bool batch;
    bool workDir;
    std::string output;
  };
  const Case cases[] = {
      {true, true, "\t\tCleaning Work DIR...\n"},
      {true, false, ""},
      {false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "batch " << c.batch << " workdir " << c.workDir);
    SetUp();
    TempDir dir(true);
    if (c.workDir) {
      std::filesystem::create_directory("scanwork");
      std::ofstream("scanwork/MESSAGES.DAT") << "x";
    }
    batchMode = c.batch;
    testing::internal::CaptureStdout();
    shutdownProgram(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
    EXPECT_FALSE(std::filesystem::exists("scanwork"));
    EXPECT_EQ(kit::windowCount(), 0);
    TearDown();
  }
}

}  // namespace
