// Locks between runs: another process meets a held lock (at once, or by waiting until it
// is given up); the process holding it never meets its own.
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace {

using platform::FileLock;

// What a child process gets when it asks for the lock of path without waiting.
FileLock::Result resultInAnotherProcess(const std::string& path) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    FileLock lock;
    ::_exit(static_cast<int>(lock.lock(path, false)));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return static_cast<FileLock::Result>(WEXITSTATUS(status));
}

}  // namespace

TEST(FileLock, AnotherProcessMeetsTheLockUntilItIsGivenUp) {
  TempDir dir;
  FileLock lock;
  ASSERT_EQ(lock.lock(dir.path, false), FileLock::Result::Held);
  EXPECT_EQ(resultInAnotherProcess(dir.path), FileLock::Result::Busy);
  {
    // The same directory again in this process: no conflict, and giving the second up
    // keeps the first.
    FileLock again;
    EXPECT_EQ(again.lock(dir.path + "/.", false), FileLock::Result::Held);
  }
  EXPECT_EQ(resultInAnotherProcess(dir.path), FileLock::Result::Busy);
  FileLock moved = std::move(lock);
  EXPECT_EQ(resultInAnotherProcess(dir.path), FileLock::Result::Busy);
  moved.release();
  EXPECT_EQ(resultInAnotherProcess(dir.path), FileLock::Result::Held);
  EXPECT_EQ(FileLock().lock(dir.path + "/missing", false), FileLock::Result::Failed);
}
