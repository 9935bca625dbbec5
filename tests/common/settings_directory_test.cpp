#include "common/settings_directory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/popup.h"
#include "common/settings.h"
#include "support/temp_dir.h"
#include "support/test_env.h"

using namespace common;

namespace fs = std::filesystem;

namespace {

struct PlaceCase {
  const char* name;
  SettingsPlaces places;
  std::string expected;
};

TEST(SettingsDirectory, RuleOrderAndSlashes) {
  const std::vector<PlaceCase> cases = {
      {"PAKSIFT_HOME first", {"/mine", "/usr/bin/", true, "/xdg", "/home/u"}, "/mine/"},
      {"PAKSIFT_HOME keeps its slash", {"/mine/", "/usr/bin/", false, "", "/home/u"}, "/mine/"},
      {"relative PAKSIFT_HOME is taken as given", {"cfg", "/usr/bin/", false, "", "/home/u"}, "cfg/"},
      {"own folder when writable", {"", "/opt/p/", true, "/xdg", "/home/u"}, "/opt/p/"},
      {"XDG_CONFIG_HOME", {"", "/usr/bin/", false, "/xdg/", "/home/u"}, "/xdg/paksift/"},
      {"relative XDG_CONFIG_HOME ignored", {"", "/usr/bin/", false, "xdg", "/home/u"}, "/home/u/.config/paksift/"},
      {"home", {"", "/usr/bin/", false, "", "/home/u/"}, "/home/u/.config/paksift/"},
      {"no home at all", {"", "/usr/bin/", false, "", ""}, "/usr/bin/"},
  };
  for (const auto& c : cases) EXPECT_EQ(chooseSettingsDirectory(c.places), c.expected) << c.name;
}

// The first save in a fresh account creates the settings directory; one that cannot
// be created is reported and nothing is written. Saving shows nothing itself (a pop-up
// would be a line on standard output in batch mode): its caller tells the user.
TEST(SettingsDirectory, SavingCreatesTheDirectoryOrReportsFailure) {
  TempDir dir;
  batchMode = 1;
  setDefaultSettings();
  {
    EnvGuard home("PAKSIFT_HOME", dir.file("new/deeper"));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(saveSettings());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(fs::is_regular_file(dir.file("new/deeper/PAKSIFT.CFG")));
  }
  {
    EnvGuard home("PAKSIFT_HOME", dir.file("new/deeper/PAKSIFT.CFG/below"));
    EXPECT_NE(makeSettingsDirectory(), "");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(saveSettings());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
  batchMode = 0;
}

}  // namespace
