#include "platform/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "support/packet_builder.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> entries(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

// Replacing succeeds: the new content only, the old file's permissions (or those of a
// new file), and no temporary file left.
TEST(AtomicFile, ReplacesWholeAndKeepsPermissions) {
  const mode_t mask = ::umask(022);
  struct Case {
    const char* name;
    std::optional<mode_t> oldMode;  // none: no file yet
    mode_t expectedMode;
  };
  const Case cases[] = {
      {"new file", std::nullopt, 0644},
      {"existing 0640", 0640, 0640},
      {"existing 0600", 0600, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string target = dir.file("PAKSIFT.SET");
    if (c.oldMode) {
      packet::writeFile(target, "old content that is longer");
      ::chmod(target.c_str(), *c.oldMode);
    }
    EXPECT_EQ(platform::replaceFile(target, "new"), "");
    EXPECT_EQ(packet::readFile(target), "new");
    EXPECT_EQ(modeOf(target), c.expectedMode);
    EXPECT_EQ(entries(dir), std::vector<std::string>{"PAKSIFT.SET"});
  }
  ::umask(mask);
}

// Every failure leaves the old file (or nothing) and no temporary file, and says so.
TEST(AtomicFile, FailuresLeaveTheOldFile) {
  TempDir dir;
  // No directory to put the temporary file in.
  EXPECT_NE(platform::replaceFile(dir.file("missing/X.CFG"), "new"), "");
  EXPECT_TRUE(entries(dir).empty());

  // The target is a directory: the rename fails.
  fs::create_directory(dir.file("TARGET"));
  packet::writeFile(dir.file("TARGET/inside"), "kept");
  const std::string error = platform::replaceFile(dir.file("TARGET"), "new");
  EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
  EXPECT_EQ(packet::readFile(dir.file("TARGET/inside")), "kept");
  EXPECT_EQ(entries(dir), std::vector<std::string>{"TARGET"});

  // Left without commit: nothing changes.
  packet::writeFile(dir.file("CONTROL.DAT"), "old");
  {
    platform::AtomicFile file(dir.file("CONTROL.DAT"));
    EXPECT_TRUE(file.write("half of the new"));
  }
  EXPECT_EQ(packet::readFile(dir.file("CONTROL.DAT")), "old");
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"CONTROL.DAT", "TARGET"}));
}

// A temporary file under a given name is used, then gone; it is emptied first.
TEST(AtomicFile, NamedTemporaryFile) {
  TempDir dir;
  packet::writeFile(dir.file("control.dat"), "old");
  packet::writeFile(dir.file("qwktmp.dat"), "stale content from before");
  platform::AtomicFile file(dir.file("control.dat"), dir.file("qwktmp.dat"));
  ASSERT_GE(file.fd(), 0);
  EXPECT_TRUE(file.write("ne"));
  EXPECT_EQ(packet::readFile(dir.file("qwktmp.dat")), "ne");
  EXPECT_TRUE(file.write("w"));
  EXPECT_EQ(file.commit(), "");
  EXPECT_EQ(packet::readFile(dir.file("control.dat")), "new");
  EXPECT_EQ(entries(dir), std::vector<std::string>{"control.dat"});
}

// A replace killed before its rename leaves no temporary file that outlives the next
// replace of the same file; temporaries of other files, other names, and those a live
// writer holds are left alone.
TEST(AtomicFile, AKilledReplaceLeavesNoLitter) {
  TempDir dir;
  const std::string target = dir.file("PAKSIFT.SET");
  packet::writeFile(target, "old");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::AtomicFile file(target);
    file.write("half of the new");
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(packet::readFile(target), "old");
  const int probe = ::open(dir.path.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (probe >= 0) {
    ::close(probe);
    EXPECT_EQ(entries(dir), std::vector<std::string>{"PAKSIFT.SET"}) << "an unnamed temporary file was left";
  }

  // What a replace killed between naming its file and the rename (or on a
  // filesystem without unnamed files) leaves, beside look-alikes that must stay.
  const std::string stale = ".PAKSIFT.SET.tmpAbC123";
  const std::string held = ".PAKSIFT.SET.tmpHeld01";
  const std::vector<std::string> kept = {".OTHER.SET.tmpAbC123", ".PAKSIFT.SET.tmpAbC1234", ".tmpAbC123"};
  for (const std::string& name : kept) packet::writeFile(dir.file(name), "not ours");
  packet::writeFile(dir.file(stale), "stale");
  packet::writeFile(dir.file(held), "in use");
  const int holder = ::open(dir.file(held).c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  EXPECT_EQ(platform::replaceFile(target, "new"), "");
  ::close(holder);
  EXPECT_EQ(packet::readFile(target), "new");
  std::vector<std::string> expected = kept;
  expected.push_back(held);
  expected.push_back("PAKSIFT.SET");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries(dir), expected);
}

// The new file keeps the old one's owner and group (the tests run as the superuser
// where they can check it) as well as its permissions.
TEST(AtomicFile, KeepsTheOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file to another user";
  TempDir dir;
  const std::string target = dir.file("MYBBS.QWK");
  packet::writeFile(target, "old");
  ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  EXPECT_EQ(platform::replaceFile(target, "new"), "");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 4322u);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

}  // namespace
