// What the stand-ins do with packets of other formats and other kinds of files: the
// format and owner survive a re-pack, what is not a file is refused at once, damaged
// ZIP data is caught, and messages name the real cause.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/packet_builder.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/test_env.h"
#include "tools/tool_run.h"

namespace {

namespace fs = std::filesystem;

struct Format {
  int format = 0;  // the family (ARCHIVE_FORMAT_BASE_MASK applied)
  int filter = ARCHIVE_FILTER_NONE;
  bool operator==(const Format&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Format& f) {
  return os << "format 0x" << std::hex << f.format << " filter " << std::dec << f.filter;
}

// The archive format family and outermost compression libarchive finds in path.
Format formatOf(const std::string& path) {
  Format found;
  archive* a = archive_read_new();
  archive_read_support_format_all(a);
  archive_read_support_filter_all(a);
  archive_entry* entry = nullptr;
  if (archive_read_open_filename(a, path.c_str(), 65536) == ARCHIVE_OK) {
    archive_read_next_header(a, &entry);
    found.format = archive_format(a) & ARCHIVE_FORMAT_BASE_MASK;
    found.filter = archive_filter_code(a, 0);
  }
  archive_read_free(a);
  return found;
}

// A re-pack writes the packet in its own format and compression where libarchive can
// write them; a format it cannot write becomes a ZIP, said on stderr, and the run
// still succeeds.
TEST(Pkzip, KeepsThePacketFormat) {
  struct Case {
    const char* what;
    int format;
    std::vector<int> filters;
    Format expected;
    bool saysZip;
  };
  const Case cases[] = {
      {"zip", ARCHIVE_FORMAT_ZIP, {}, {ARCHIVE_FORMAT_ZIP, ARCHIVE_FILTER_NONE}, false},
      {"ustar", ARCHIVE_FORMAT_TAR_USTAR, {}, {ARCHIVE_FORMAT_TAR, ARCHIVE_FILTER_NONE}, false},
      {"pax tar.gz", ARCHIVE_FORMAT_TAR_PAX_RESTRICTED, {ARCHIVE_FILTER_GZIP}, {ARCHIVE_FORMAT_TAR, ARCHIVE_FILTER_GZIP}, false},
      {"gnu tar.bz2", ARCHIVE_FORMAT_TAR_GNUTAR, {ARCHIVE_FILTER_BZIP2}, {ARCHIVE_FORMAT_TAR, ARCHIVE_FILTER_BZIP2}, false},
      {"tar.xz", ARCHIVE_FORMAT_TAR_USTAR, {ARCHIVE_FILTER_XZ}, {ARCHIVE_FORMAT_TAR, ARCHIVE_FILTER_XZ}, false},
      {"cpio", ARCHIVE_FORMAT_CPIO_SVR4_NOCRC, {}, {ARCHIVE_FORMAT_CPIO, ARCHIVE_FILTER_NONE}, false},
      {"ar (not writable)", ARCHIVE_FORMAT_AR_GNU, {}, {ARCHIVE_FORMAT_ZIP, ARCHIVE_FILTER_NONE}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string work = dir.subdir("w");
    writeArchiveAs(dir.file("P.QWK"), {{"CONTROL.DAT", "control"}, {"MESSAGES.DAT", "old"}}, c.format, c.filters);
    packet::writeFile(work + "MESSAGES.DAT", "new messages");
    packet::writeFile(work + "NEW.NDX", "index");
    ToolRun run = runTool("pkzip", {"-es", "-u", "P.QWK", "w/*.*"}, dir);
    EXPECT_EQ(run.exit, 0) << "stderr: " << run.err;
    EXPECT_EQ(formatOf(dir.file("P.QWK")), c.expected);
    EXPECT_EQ(run.err.find("written as a ZIP archive") != std::string::npos, c.saysZip) << run.err;
    EXPECT_EQ(readArchive(dir.file("P.QWK")),
              (ArchiveEntries{{"CONTROL.DAT", "control"}, {"MESSAGES.DAT", "new messages"}, {"NEW.NDX", "index"}}));
  }
}

// A packet owned by another user (the superuser re-packing it for them) stays theirs,
// with its permissions.
TEST(Pkzip, KeepsThePacketOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file to another user";
  TempDir dir;
  const std::string work = dir.subdir("w");
  packet::writeFile(work + "MESSAGES.DAT", "new");
  for (bool tar : {false, true}) {
    writeArchive(dir.file("P.QWK"), {{"MESSAGES.DAT", "old"}}, tar);
    ASSERT_EQ(::chown(dir.file("P.QWK").c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(dir.file("P.QWK").c_str(), 0640), 0);
    ToolRun run = runTool("pkzip", {"-es", "-u", "P.QWK", "w/*.*"}, dir);
    ASSERT_EQ(run.exit, 0) << run.err;
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("P.QWK").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u) << (tar ? "tar" : "zip");
    EXPECT_EQ(info.st_gid, 4322u) << (tar ? "tar" : "zip");
    EXPECT_EQ(info.st_mode & 07777, 0640u) << (tar ? "tar" : "zip");
  }
}

// A small tmpfs mounted over a directory for one test, unmounted at the end of it.
struct ScopedTmpfs {
  std::string path;
  bool mounted = false;
  ScopedTmpfs(std::string at, const char* options) : path(std::move(at)) {
    mounted = ::mount("paksift-test", path.c_str(), "tmpfs", 0, options) == 0;
  }
  ~ScopedTmpfs() {
    if (mounted) ::umount(path.c_str());
  }
  ScopedTmpfs(const ScopedTmpfs&) = delete;
  ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;
};

// A packet on a read-only filesystem is reported as such, not as a permission fault.
TEST(Pkzip, ReadOnlyFilesystemIsNamed) {
  TempDir dir;
  const ScopedTmpfs readOnly(dir.subdir("ro"), "size=1m");
  if (!readOnly.mounted) GTEST_SKIP() << "cannot mount a filesystem here";
  writeArchive(readOnly.path + "P.QWK", {{"MESSAGES.DAT", "old"}});
  ASSERT_EQ(::mount(nullptr, readOnly.path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  const std::string work = dir.subdir("w");
  packet::writeFile(work + "MESSAGES.DAT", "new");
  ToolRun run = runTool("pkzip", {"-es", "-u", "ro/P.QWK", "w/*.*"}, dir);
  EXPECT_NE(run.exit, 0);
  EXPECT_NE(run.err.find("Read-only file system"), std::string::npos) << run.err;
  EXPECT_EQ(readArchive(readOnly.path + "P.QWK"), (ArchiveEntries{{"MESSAGES.DAT", "old"}}));
}

// A re-pack that runs out of space fails and says why, and the old packet stays whole
// with nothing left beside it, whichever format is written.
TEST(Pkzip, FullDiskKeepsTheOldPacket) {
  TempDir dir;
  const ScopedTmpfs full(dir.subdir("full"), "size=256k");
  if (!full.mounted) GTEST_SKIP() << "cannot mount a filesystem here";
  // New messages that do not compress and do not fit in the space left.
  std::string noise(600 * 1024, '\0');
  std::uint32_t x = 12345;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  for (const bool tar : {false, true}) {
    SCOPED_TRACE(tar ? "tar.gz" : "zip");
    writeArchive(full.path + "P.QWK", {{"CONTROL.DAT", "control"}, {"MESSAGES.DAT", "old"}}, tar);
    const std::string before = packet::readFile(full.path + "P.QWK");
    const std::string work = dir.subdir(tar ? "wt" : "wz");
    packet::writeFile(work + "MESSAGES.DAT", noise);
    ToolRun run = runTool("pkzip", {"-es", "-u", "full/P.QWK", std::string(tar ? "wt" : "wz") + "/*.*"}, dir);
    EXPECT_NE(run.exit, 0);
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_EQ(packet::readFile(full.path + "P.QWK"), before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(full.path)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"P.QWK"});
  }
}

// Only a regular file is unpacked: a FIFO (which would block a reader for ever), a
// device or a directory named like a packet is refused at once, nothing written.
TEST(Pkunzip, RefusesWhatIsNotARegularFileAtOnce) {
  TempDir dir;
  const std::string work = dir.subdir("w");
  ASSERT_EQ(::mkfifo(dir.file("FIFO.QWK").c_str(), 0644), 0);
  dir.subdir("DIR.QWK");
  for (const std::string packet : {"FIFO.QWK", "DIR.QWK", "/dev/null"}) {
    // timeout ends a blocked run with 124.
    ToolRun run = runTool("/usr/bin/timeout", {"10", builtProgram("pkunzip"), packet, "w"}, dir);
    EXPECT_EQ(run.exit, 2) << packet << ": " << run.err;
    EXPECT_NE(run.err.find(packet == "DIR.QWK" ? "a directory" : "not a regular file"), std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::is_empty(work)) << packet;
  }
}

// Damaged ZIP data is caught (CRC, cut-short and corrupt deflate data) and nothing of
// the packet is left in the directory.
TEST(Pkunzip, CatchesDamagedZipData) {
  const std::string text(100000, 'm');
  struct Case {
    const char* what;
    const char* options;   // how the entry is stored
    long offsetFromEnd;    // of the byte changed, counted back from the end of the entry's data
  };
  const Case cases[] = {
      {"stored, one byte changed", "zip:compression=store", 10},
      {"deflated, one byte changed", "zip:compression=deflate", 10},
      {"deflated, the end of the stream damaged", "zip:compression=deflate", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string work = dir.subdir("w");
    writeArchiveAs(dir.file("P.QWK"), {{"CONTROL.DAT", "control"}, {"MESSAGES.DAT", text}}, ARCHIVE_FORMAT_ZIP, {},
                   c.options);
    std::string bytes = packet::readFile(dir.file("P.QWK"));
    // The last entry's data ends just before its data descriptor, which comes before
    // the central directory.
    const std::size_t central = bytes.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    const std::size_t dataEnd = bytes.rfind(std::string("PK\x07\x08", 4));
    ASSERT_NE(dataEnd, std::string::npos);
    ASSERT_LT(dataEnd, central);
    bytes[dataEnd - static_cast<std::size_t>(c.offsetFromEnd)] ^= 0x5A;
    packet::writeFile(dir.file("P.QWK"), bytes);
    ToolRun run = runTool("pkunzip", {"P.QWK", "w"}, dir);
    EXPECT_NE(run.exit, 0);
    EXPECT_NE(run.err.find("MESSAGES.DAT"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(work));
  }
}

}  // namespace
