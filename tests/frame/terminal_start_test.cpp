// The interactive start on a terminal that cannot be used: the message names the
// terminal type that failed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

// Runs paksift on a pseudo-terminal with the given TERM; what it wrote and its status.
std::pair<std::string, int> runOnTerminal(const std::string& term) {
  TempDir dir;
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return {"forkpty failed", -1};
  if (pid == 0) {
    if (::chdir(dir.path.c_str()) != 0) ::_exit(126);
    ::setenv("TERM", term.c_str(), 1);
    ::setenv("PAKSIFT_HOME", dir.path.c_str(), 1);
    const std::string program = builtProgram("paksift");
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string output;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO once the program has ended
    output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace

TEST(TerminalStart, AnUnknownOrBlindTerminalTypeIsNamed) {
  const struct {
    const char* term;
    const char* message;
  } cases[] = {
      {"no-such-terminal", "Cannot open the terminal (TERM=no-such-terminal)."},
      {"dumb", "Cannot open the terminal (TERM=dumb): it cannot place the cursor."},
  };
  for (const auto& c : cases) {
    const auto [output, status] = runOnTerminal(c.term);
    EXPECT_EQ(status, 1) << c.term;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  }
}
