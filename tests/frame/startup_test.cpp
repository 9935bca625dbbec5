/*
 * Tests what the program does around the menu: how the main screen is filled and where the banner
 * goes, how the scanwork directory is removed at shutdown, and an unattended run through
 * runPaksift that fails for memory partway through its sets. StartupTest clears batchMode before
 * the base teardown, because these tests set it directly and the base reset is not relied on for
 * it.
 */
#include "paksift/frame/startup.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "paksift/qwksets/qwkset_file.h"
#include "paksift/state/match_list.h"
#include "screen_fixture.h"
#include "support/packet_builder.h"
#include "support/temp_dir.h"
#include "support/test_env.h"

using namespace common;
using namespace paksift::frame;
using namespace paksift::qwksets;
using namespace paksift::state;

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
  // Character 0xB0 in the fill colour is checked at the top-left corner and at the last cell above
  // the banner row.
  EXPECT_EQ(kit::cellAt(0, 0), (kit::Cell{0xB0, colorOf(MainFill)}));
  EXPECT_EQ(kit::cellAt(23, 79), (kit::Cell{0xB0, colorOf(MainFill)}));
  const std::string banner =
      " ClatterMonks PAKSIFT    Scan QWK Packets v3.0       (c) ClatterMonks Software";
  // The banner row is padded with blanks to all 80 columns, and both ends carry the last-line
  // colour.
  EXPECT_EQ(kit::rowText(24), banner + std::string(80 - banner.size(), ' '));
  EXPECT_EQ(kit::cellAt(24, 0).attr, colorOf(MainLastLine));
  EXPECT_EQ(kit::cellAt(24, 79).attr, colorOf(MainLastLine));
}

TEST_F(StartupTest, BannerOnTheConfiguredLastRow) {
  // With 50 rows and the last row set to 49, the banner moves to row 49 and the fill reaches row
  // 48.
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
  // Only a batch run prints the cleaning line, and only when scanwork exists. In every case the
  // directory is gone afterwards and no windows remain open.
  const Case cases[] = {
      {true, true, "\t\tCleaning Work DIR...\n"},
      {true, false, ""},
      {false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "batch " << c.batch << " workdir " << c.workDir);
    // SetUp and TearDown are called for each case, so every case starts from fresh screen and
    // program state. scanwork is created relative to the current directory.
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

// A scan that cannot get memory for its match list ends an unattended run with status
// 9 through the normal shutdown: the sets after it do not run, the packet an earlier set
// changed is packed back, and the work directory is removed.
TEST_F(StartupTest, MemoryFailureEndsTheRunThroughTheShutdown) {
  TempDir home;
  TempDir work(true);
  const EnvGuard settingsHome("PAKSIFT_HOME", home.path);
  // The build directory goes first on PATH, so any program the run starts by name is found there
  // first.
  const EnvGuard path("PATH", std::string(PAKSIFT_BUILD_DIR) + ":" + std::getenv("PATH"));

  packet::Packet p;
  p.messages.resize(2);
  p.messages[0].from = "BOB";
  p.messages[1].from = "MARY";
  {
    TempDir staging;
    packet::writeQwk(p, staging.prefix());
    packet::zipDirectory(staging.prefix(), work.file("X.QWK"));
  }
  std::string sets;
  // Each set is saved from freshly reset settings, with only the From string and the filter mode
  // changed. The records are appended in order to form PAKSIFT.SET.
  const auto addSet = [&](std::string_view description, std::string_view string, bool filter) {
    resetSearchSettings();
    searchSettings.searchString1 = std::string(string);
    searchSettings.searchField1 = FieldFrom;
    searchSettings.filterMode = filter ? 1 : 0;
    const QwkSetRecord record = makeQwkSetRecord(padDescription(description));
    sets.append(record.begin(), record.end());
  };
  addSet("Filter Bob", "bob", true);
  addSet("Find Mary", "mary", false);
  addSet("Never runs", "mary", false);
  packet::writeFile(home.file("PAKSIFT.SET"), sets);

  freeMemoryOverride = 0;  // filtering needs no match list; the second set does
  std::string arg0 = "paksift", arg1 = "/q=X.QWK";
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  testing::internal::CaptureStdout();
  // runPaksift runs in this process with /q=X.QWK as its only argument, so the saved sets run
  // unattended, one after another.
  const int status = runPaksift(2, argv);
  const std::string transcript = testing::internal::GetCapturedStdout();
  freeMemoryOverride.reset();

  EXPECT_EQ(status, 9);
  // The transcript must end with the second set's name, its scan, the memory error, repacking and
  // cleanup, in that order.
  EXPECT_TRUE(transcript.ends_with("Find Mary                \n"
                                   "\t\tScanning...\n\t\tNastygram: Memory allocation error!\n"
                                   "\t\tArchiving file...\n\t\tCleaning Work DIR...\n"))
      << transcript;
  EXPECT_EQ(transcript.find("Never runs"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("scanwork"));
  std::string messages;
  for (const auto& [name, bytes] : readArchive(work.file("X.QWK")))
    if (name == "MESSAGES.DAT") messages = bytes;
  // The marker shows that the first set's filter changed the packet and that the change was packed
  // back into X.QWK.
  EXPECT_NE(messages.find("<A Nitwit!>"), std::string::npos);
}

}  // namespace
