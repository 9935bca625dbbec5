// Signal handlers that hand the terminal back safely.
#include "kit/terminal_signals.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>

namespace kit::detail {
namespace {

// Prepared outside any handler, read inside them.
struct Handover {
  volatile std::sig_atomic_t armed = 0;
  int inFd = -1, outFd = -1;
  std::array<char, 512> leave{}, enter{};
  std::size_t leaveLength = 0, enterLength = 0;
  termios startModes{};    // the shell's, recorded before the terminal library started
  termios programModes{};  // the program's, recorded when armed
  bool haveModes = false;
};

Handover handover;
bool haveStartModes = false;
volatile std::sig_atomic_t continued = 0;
// Earlier dispositions, to chain to; indexed by signal number.
std::array<struct sigaction, 65> previous{};

constexpr int fatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL,
                                SIGTERM, SIGINT,  SIGHUP, SIGQUIT};

void writeAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Only the foreground process group may change the terminal; a program continued in the
// background leaves it to the shell.
bool inForeground() { return tcgetpgrp(handover.inFd) == getpgrp(); }

void handBack() {
  if (!handover.armed || !inForeground()) return;
  writeAll(handover.outFd, handover.leave.data(), handover.leaveLength);
  if (handover.haveModes) tcsetattr(handover.inFd, TCSADRAIN, &handover.startModes);
}

void takeAgain() {
  if (!handover.armed || !inForeground()) return;
  if (handover.haveModes) tcsetattr(handover.inFd, TCSADRAIN, &handover.programModes);
  writeAll(handover.outFd, handover.enter.data(), handover.enterLength);
}

void onFatalSignal(int sig) {
  const int savedErrno = errno;
  handBack();
  handover.armed = 0;
  // The signal stays blocked until this handler returns; then the earlier disposition
  // (often the default: the process ends) takes it.
  sigaction(sig, &previous[sig], nullptr);
  raise(sig);
  errno = savedErrno;
}

void onStop(int) {
  const int savedErrno = errno;
  handBack();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // the process stops here
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  errno = savedErrno;
}

void onContinue(int) {
  const int savedErrno = errno;
  takeAgain();
  continued = 1;
  errno = savedErrno;
}

void onBrokenPipe(int) {}

// Install a handler unless the signal was ignored when the program started.
void install(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(sig, nullptr, &previous[sig]);
  if (previous[sig].sa_handler == SIG_IGN) return;
  sigaction(sig, &action, nullptr);
}

void copyInto(std::array<char, 512>& buffer, std::size_t& length, std::string_view text) {
  length = std::min(text.size(), buffer.size());
  std::copy_n(text.begin(), length, buffer.begin());
}

}  // namespace

void armTerminalHandover(int inFd, int outFd, std::string_view leave, std::string_view enter) {
  handover.armed = 0;
  handover.inFd = inFd;
  handover.outFd = outFd;
  copyInto(handover.leave, handover.leaveLength, leave);
  copyInto(handover.enter, handover.enterLength, enter);
  handover.haveModes = haveStartModes && tcgetattr(inFd, &handover.programModes) == 0;
  handover.armed = 1;
}

void disarmTerminalHandover() { handover.armed = 0; }

void installTerminalSignals(int inFd) {
  static bool installed = false;
  if (installed) return;
  installed = true;
  haveStartModes = tcgetattr(inFd, &handover.startModes) == 0;
  for (int sig : fatalSignals) install(sig, onFatalSignal);
  install(SIGTSTP, onStop);
  install(SIGCONT, onContinue);
  install(SIGPIPE, onBrokenPipe);
}

bool terminalInForeground(int fd) { return tcgetpgrp(fd) == getpgrp(); }

bool takeContinued() {
  if (!continued) return false;
  continued = 0;
  return true;
}

}  // namespace kit::detail
