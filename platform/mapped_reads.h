// Reading a mapped file that another process cuts short meanwhile raises SIGBUS at the
// first page past its new end. Code that reads mapped pages runs through readMapped():
// such a fault then ends that code early, and the program goes on.
#pragma once
#include <csetjmp>

namespace platform {

namespace detail {
// Where a fault in the current thread's guarded read returns to; null outside one.
extern thread_local sigjmp_buf* mappedReadRecovery;
}  // namespace detail

// While one lives, SIGBUS is caught; a fault outside readMapped() goes on to the handler
// that was there before (which is put back at the end). Make it before any thread that
// reads mapped pages starts, and only one at a time.
class MappedReadGuard {
 public:
  MappedReadGuard();
  MappedReadGuard(const MappedReadGuard&) = delete;
  MappedReadGuard& operator=(const MappedReadGuard&) = delete;
  ~MappedReadGuard();
};

// Runs `work` on this thread: false when a mapped page it read had gone (the rest of
// `work` is skipped). `work` must own nothing that needs letting go at the point where it
// reads mapped pages (objects in its frames are not destroyed when it is left early).
// Only meaningful while a MappedReadGuard lives.
template <class Work>
bool readMapped(Work&& work) {
  sigjmp_buf here;
  sigjmp_buf* const outer = detail::mappedReadRecovery;
  if (sigsetjmp(here, 0) != 0) {
    detail::mappedReadRecovery = outer;
    return false;
  }
  detail::mappedReadRecovery = &here;
  work();
  detail::mappedReadRecovery = outer;
  return true;
}

}  // namespace platform
