// Signals that ask a run to end (SIGHUP, SIGTERM, SIGINT): once a program catches them,
// they no longer end the process at once. The next wait for input throws Interrupted
// instead, so that the program unwinds to its own shutdown; every wait after that
// answers Esc at once, so that the shutdown's pop-ups close by themselves.
#pragma once
#include <stdexcept>

namespace kit {

struct Interrupted : std::runtime_error {
  explicit Interrupted(int sig) : std::runtime_error("interrupted by a signal"), signal(sig) {}
  int signal;
};

// Catches the three signals (unless ignored at start) and makes a broken pipe a failed
// write instead of the end of the process. Safe to call more than once.
void catchShutdownSignals();
// The first signal that asked the run to end; 0 while none has.
int shutdownSignal();
// The terminal hung up (SIGHUP): nothing more is written to it.
bool terminalHungUp();

namespace detail {
// The input wait: throws Interrupted once after a shutdown signal; true when the wait
// must answer Esc without waiting.
bool interruptedInput();
// Forget a shutdown signal (tests).
void resetShutdownSignal();
}  // namespace detail

}  // namespace kit
