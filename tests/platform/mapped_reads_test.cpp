#include "platform/mapped_reads.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "support/packet_builder.h"
#include "support/temp_dir.h"

namespace {

// A file of three pages mapped whole, then cut to one: its second and third pages are gone.
struct CutMapping {
  TempDir dir;
  long page = sysconf(_SC_PAGESIZE);
  const volatile char* bytes = nullptr;
  CutMapping() {
    const std::string path = dir.file("cut");
    packet::writeFile(path, std::string(static_cast<std::size_t>(3 * page), 'x'));
    const int fd = open(path.c_str(), O_RDONLY);
    void* m = mmap(nullptr, static_cast<std::size_t>(3 * page), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    EXPECT_NE(m, MAP_FAILED);
    bytes = static_cast<const volatile char*>(m);
    EXPECT_EQ(truncate(path.c_str(), page), 0);
  }
  ~CutMapping() { munmap(const_cast<char*>(bytes), static_cast<std::size_t>(3 * page)); }
};

TEST(MappedReads, AReadPastTheCutEndsOnlyTheGuardedWork) {
  CutMapping cut;
  const platform::MappedReadGuard guard;
  char seen = 0;
  bool after = false;
  EXPECT_TRUE(platform::readMapped([&] { seen = cut.bytes[0]; }));
  EXPECT_EQ(seen, 'x');
  EXPECT_FALSE(platform::readMapped([&] {
    seen = cut.bytes[2 * cut.page];
    after = true;
  }));
  EXPECT_FALSE(after);
  // An inner guarded read that fails leaves the outer one going; the guard works again
  // after a fault.
  bool outerFinished = false;
  EXPECT_TRUE(platform::readMapped([&] {
    EXPECT_FALSE(platform::readMapped([&] { seen = cut.bytes[cut.page]; }));
    outerFinished = true;
  }));
  EXPECT_TRUE(outerFinished);
  EXPECT_FALSE(platform::readMapped([&] { seen = cut.bytes[cut.page + 1]; }));
}

TEST(MappedReads, TheEarlierHandlerIsBackAfterTheGuard) {
  struct sigaction before {};
  sigaction(SIGBUS, nullptr, &before);
  {
    const platform::MappedReadGuard guard;
    struct sigaction during {};
    sigaction(SIGBUS, nullptr, &during);
    EXPECT_TRUE(during.sa_flags & SA_SIGINFO);
  }
  struct sigaction after {};
  sigaction(SIGBUS, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// It goes to the handler from before (the default here, a sanitizer's report in a
// sanitizer build), which ends the program.
TEST(MappedReadsDeathTest, AFaultOutsideAGuardedReadStillEndsTheProgram) {
  EXPECT_DEATH(
      {
        CutMapping cut;
        const platform::MappedReadGuard guard;
        const char c = cut.bytes[2 * cut.page];
        (void)c;
        std::_Exit(0);
      },
      "");
}

}  // namespace
