// Signal handlers that hand the terminal back safely.
#include "kit/terminal_signals.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>

#include "kit/interrupt.h"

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
// Set once the program catches the shutdown signals; then the first of them.
volatile std::sig_atomic_t catchingShutdown = 0;
volatile std::sig_atomic_t shutdownRequested = 0;
bool interruptThrown = false;
// Earlier dispositions, to chain to; indexed by signal number.
std::array<struct sigaction, _NSIG> previous{};

// Every signal whose default action ends the process (the real-time ones are added at
// run time); SIGKILL and SIGSTOP cannot be caught.
constexpr int fatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,    SIGILL,  SIGTERM, SIGINT,
                                SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM,
                                SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL,   SIGSYS,  SIGTRAP,
                                SIGSTKFLT, SIGPWR};

bool asksToEnd(int sig) { return sig == SIGHUP || sig == SIGTERM || sig == SIGINT; }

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
  if (catchingShutdown && asksToEnd(sig)) {
    if (!shutdownRequested) shutdownRequested = sig;
    // A hung-up terminal is gone: nothing more is written to it. Further hang-ups (the
    // shell passes its own on as it exits) are ignored, by this process and by the
    // programs its shutdown starts, so that the re-pack they run is not cut short.
    if (sig == SIGHUP) {
      handover.armed = 0;
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      sigaction(SIGHUP, &ignore, nullptr);
    }
    errno = savedErrno;
    return;
  }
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
  // Without a job-control shell nothing could continue the process: stay.
  if (!jobControlCanResume()) return;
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

// Parent of a process from /proc/PID/stat (after the name in parentheses); 0 when
// unknown. Only calls that are safe inside a signal handler.
pid_t parentOf(pid_t pid) {
  char path[32] = "/proc/";
  char digits[16];
  int n = 0;
  for (pid_t v = pid; v > 0 && n < 15; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  int at = 6;
  while (n > 0) path[at++] = digits[--n];
  const char tail[] = "/stat";
  for (char c : tail) path[at++] = c;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buffer[512];
  const ssize_t got = read(fd, buffer, sizeof buffer - 1);
  close(fd);
  if (got <= 0) return 0;
  buffer[got] = '\0';
  const char* p = buffer + got;
  while (p > buffer && *p != ')') --p;
  // ") S PPID ..."
  if (*p != ')' || p[1] != ' ' || p[2] == '\0' || p[3] != ' ') return 0;
  pid_t parent = 0;
  for (p += 4; *p >= '0' && *p <= '9'; ++p) parent = parent * 10 + (*p - '0');
  return parent;
}

// Install a handler unless the signal was ignored when the program started (or the
// handler is there already).
void install(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  struct sigaction now {};
  sigaction(sig, nullptr, &now);
  if (now.sa_handler == SIG_IGN || now.sa_handler == handler) return;  // ignored, or ours already
  previous[sig] = now;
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
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, onFatalSignal);
  install(SIGTSTP, onStop);
  install(SIGCONT, onContinue);
  install(SIGPIPE, onBrokenPipe);
}

bool jobControlCanResume() {
  const pid_t self = getpid(), group = getpgrp(), session = getsid(0);
  // A session leader (xterm -e, tmux new-session) has no shell above it.
  if (session == self) return false;
  // The group is orphaned unless a member's parent is in another group of the same
  // session: the shell that started the job. The members looked at are this process
  // and its ancestors inside the group.
  pid_t parent = getppid();
  for (int depth = 0; depth < 64 && parent > 1; ++depth) {
    const pid_t parentGroup = getpgid(parent);
    if (parentGroup < 0) return false;
    if (parentGroup != group) return getsid(parent) == session;
    parent = parentOf(parent);
  }
  return false;
}

bool terminalInForeground(int fd) { return tcgetpgrp(fd) == getpgrp(); }

bool takeContinued() {
  if (!continued) return false;
  continued = 0;
  return true;
}

}  // namespace kit::detail

namespace kit {

void catchShutdownSignals() {
  using namespace detail;
  catchingShutdown = 1;
  for (int sig : {SIGHUP, SIGTERM, SIGINT}) install(sig, onFatalSignal);
  struct sigaction pipe {};
  sigaction(SIGPIPE, nullptr, &pipe);
  if (pipe.sa_handler == SIG_DFL) install(SIGPIPE, onBrokenPipe);
}

int shutdownSignal() { return detail::shutdownRequested; }

bool terminalHungUp() { return detail::shutdownRequested == SIGHUP; }

namespace detail {

bool interruptedInput() {
  if (!shutdownRequested) return false;
  if (!interruptThrown) {
    interruptThrown = true;
    throw Interrupted(shutdownRequested);
  }
  return true;
}

void resetShutdownSignal() {
  shutdownRequested = 0;
  interruptThrown = false;
}

}  // namespace detail
}  // namespace kit
