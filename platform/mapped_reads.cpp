#include "platform/mapped_reads.h"

#include <csignal>

namespace platform {

namespace detail {
thread_local sigjmp_buf* mappedReadRecovery = nullptr;
}  // namespace detail

namespace {

struct sigaction before {};

void onBusError(int sig, siginfo_t* info, void* context) {
  if (sigjmp_buf* recovery = detail::mappedReadRecovery) siglongjmp(*recovery, 1);
  // Not a guarded read: what was there before decides.
  if (before.sa_flags & SA_SIGINFO) {
    before.sa_sigaction(sig, info, context);
    return;
  }
  if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
    before.sa_handler(sig);
    return;
  }
  // Ignoring it would fault again at once: end as the default does.
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

MappedReadGuard::MappedReadGuard() {
  struct sigaction action {};
  action.sa_sigaction = onBusError;
  // Not blocked while handled: the handler is left by a jump, not by a return.
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &before);
}

MappedReadGuard::~MappedReadGuard() { sigaction(SIGBUS, &before, nullptr); }

}  // namespace platform
