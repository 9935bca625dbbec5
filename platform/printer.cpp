/*
 * Opens a byte stream to the printer: a file or device named by PAKSIFT_PRINTER, opened for
 * appending, or else a pipe into a spawned `lp`. For a spooler, the child and the SIGPIPE
 * disposition it replaced are kept in a list until closePrinter finds the stream by pointer,
 * flushes and closes it, waits for the child and puts the disposition back. Streams to the named
 * device are not in that list, so closing them only flushes and closes.
 */
#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/child.h"

extern char** environ;

namespace platform {

namespace {

// The spooler run behind an open printer stream, with the SIGPIPE disposition to put
// back: a spooler that dies early must fail the writes, not end this program.
struct SpoolerRun {
  std::FILE* stream = nullptr;
  pid_t pid = 0;
  struct sigaction oldPipe {};
};
// Each spooler stream still open; closePrinter looks its stream up here.
std::vector<SpoolerRun> spoolers;

const char* printerDevice() {
  const char* device = std::getenv("PAKSIFT_PRINTER");
  // An empty value counts as unset, so the spooler is used.
  return device && *device ? device : nullptr;
}

std::FILE* openSpooler() {
  std::string lp = searchPath("lp");
  if (lp.empty()) return nullptr;
  int fds[2];
  // O_CLOEXEC keeps both ends out of the child except the copy dup2 puts on its descriptor 0, so
  // lp sees end of input once this program closes its stream.
  if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  // "request id is ..." and its complaints stay off the screen; a failure shows in its
  // exit status, which closePrinter reports.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string arg0 = lp;
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid = 0;
  int err = posix_spawn(&pid, lp.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child now reads from its own copy; this one is not needed here.
  close(fds[0]);
  if (err != 0) {
    close(fds[1]);
    return nullptr;
  }
  std::FILE* stream = fdopen(fds[1], "wb");
  if (!stream) {
    close(fds[1]);
    // With the write end closed, lp reads end of input at once, so this wait ends.
    waitpid(pid, nullptr, 0);
    return nullptr;
  }
  SpoolerRun run;
  run.stream = stream;
  run.pid = pid;
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  // Writes to an lp that has already ended then fail with EPIPE instead of raising the signal.
  sigaction(SIGPIPE, &ign, &run.oldPipe);
  spoolers.push_back(run);
  return stream;
}

}  // namespace

bool printerReady() {
  if (const char* device = printerDevice()) {
    // O_CREAT lets a plain file named there be made on first use; the descriptor is only a probe
    // and is closed at once.
    int fd = open(device, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    close(fd);
    return true;
  }
  return !searchPath("lp").empty();
}

std::FILE* openPrinter() {
  if (const char* device = printerDevice()) return std::fopen(device, "ab");
  return openSpooler();
}

bool closePrinter(std::FILE* stream) {
  if (!stream) return false;
  // A failed flush or an error already flagged on the stream makes the result false; fclose still
  // runs either way.
  bool ok = std::fflush(stream) == 0 && !std::ferror(stream);
  ok = std::fclose(stream) == 0 && ok;
  for (auto it = spoolers.begin(); it != spoolers.end(); ++it) {
    if (it->stream != stream) continue;
    int status = -1;
    // Retries only when a signal interrupts the wait.
    while (waitpid(it->pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Only an exit status of 0 counts as printed; an lp killed by a signal or reporting an error
    // makes the close false.
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    sigaction(SIGPIPE, &it->oldPipe, nullptr);
    // Erasing invalidates the iterator, hence the break right after.
    spoolers.erase(it);
    break;
  }
  return ok;
}

}  // namespace platform
