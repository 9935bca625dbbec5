/*
 * Checks printer output and the free-memory figure. When PAKSIFT_PRINTER names a path, printing
 * appends to that file. When it is unset, the text goes to an lp found on PATH, which the tests
 * stand up as small shell scripts in a temporary bin directory. printerReady and openPrinter are
 * both checked to fail for a device that cannot be opened and when no lp is on PATH.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "support/fd_capture.h"
#include "support/packet_builder.h"
#include "platform/memory.h"
#include "platform/printer.h"
#include "support/temp_dir.h"
#include "support/test_env.h"

namespace {


// One print job: open, one write, then close. The fwrite result is not checked, so success is only
// what closePrinter returns.
bool print(std::string_view text) {
  std::FILE* stream = platform::openPrinter();
  if (!stream) return false;
  std::fwrite(text.data(), 1, text.size(), stream);
  return platform::closePrinter(stream);
}

TEST(Printer, NamedDeviceIsAppendedTo) {
  TempDir dir;
  std::string device = dir.file("printer.out");
  // The expected file still starts with "before", which shows the device is appended to, not
  // truncated.
  packet::writeFile(device, "before\r\n");
  EnvGuard printer("PAKSIFT_PRINTER", device.c_str());
  EXPECT_TRUE(platform::printerReady());
  EXPECT_TRUE(print("page one\r\n"));
  EXPECT_TRUE(print("page two\r\n"));
  EXPECT_EQ(packet::readFile(device), "before\r\npage one\r\npage two\r\n");
}

TEST(Printer, NamedDeviceThatCannotBeOpenedIsNotReady) {
  TempDir dir;
  EnvGuard printer("PAKSIFT_PRINTER", dir.file("no/such/dir/lpt1").c_str());
  EXPECT_FALSE(platform::printerReady());
  EXPECT_EQ(platform::openPrinter(), nullptr);
}

TEST(Printer, SpoolerGetsTheTextOnItsStandardInput) {
  TempDir dir;
  std::string bin = dir.subdir("bin");
  std::string spooled = dir.file("spooled");
  // The fake lp prints a request line to its standard output, then copies its standard input into
  // the spooled file.
  packet::writeFile(bin + "lp", "#!/bin/sh\necho request id is lp-1\ncat > '" + spooled + "'\n");
  chmod((bin + "lp").c_str(), 0755);
  // Unsetting the variable sends output to the spooler instead of a device.
  EnvGuard printer("PAKSIFT_PRINTER", nullptr);
  EnvGuard path("PATH", (bin + ":/bin:/usr/bin").c_str());
  EXPECT_TRUE(platform::printerReady());
  EXPECT_TRUE(print("line 1\r\nline 2\r\n"));
  EXPECT_EQ(packet::readFile(spooled), "line 1\r\nline 2\r\n");
}

TEST(Printer, FailingSpoolerIsReportedAndDoesNotEndTheProgram) {
  TempDir dir;
  std::string bin = dir.subdir("bin");
  // Exits at once without reading: later writes hit a closed pipe. Its complaint must
  // not be written over the screen.
  packet::writeFile(bin + "lp", "#!/bin/sh\necho 'lp: no default destination' >&2\nexit 1\n");
  chmod((bin + "lp").c_str(), 0755);
  EnvGuard printer("PAKSIFT_PRINTER", nullptr);
  EnvGuard path("PATH", (bin + ":/bin:/usr/bin").c_str());
  FdCapture err(2, dir.file("stderr"));
  // One MiB, far more than a pipe buffer holds, so the writes go on after the script has exited.
  // Reaching the check at all shows the broken pipe did not end the test process.
  EXPECT_FALSE(print(std::string(1 << 20, 'x')));
  EXPECT_EQ(err.stop(), "");
}

TEST(Printer, NoSpoolerIsNotReady) {
  TempDir dir;
  EnvGuard printer("PAKSIFT_PRINTER", nullptr);
  // PATH holds only the empty temporary directory, so no lp can be found.
  EnvGuard path("PATH", dir.path.c_str());
  EXPECT_FALSE(platform::printerReady());
  EXPECT_EQ(platform::openPrinter(), nullptr);
}

TEST(FreeMemory, IsWhatTheSystemReportsAvailable) {
  std::ifstream in("/proc/meminfo");
  std::string line;
  std::uint64_t kilobytes = 0;
  while (std::getline(in, line))
    if (line.rfind("MemAvailable:", 0) == 0) std::istringstream(line.substr(13)) >> kilobytes;
  ASSERT_GT(kilobytes, 0u);
  // The figure moves while the test runs; it must be the same order of magnitude.
  std::uint64_t bytes = platform::freeMemory();
  // Anything between half and twice MemAvailable passes, after converting it from kilobytes to
  // bytes.
  EXPECT_GT(bytes, kilobytes * 1024 / 2);
  EXPECT_LT(bytes, kilobytes * 1024 * 2);
}

}  // namespace
