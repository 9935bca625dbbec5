// The ZIP re-pack: what it copies, what it compresses again, and that what it writes is
// a ZIP archive other programs read.
#include <archive.h>
#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <filesystem>

#include "support/packet_builder.h"
#include "support/temp_dir.h"
#include "support/test_env.h"
#include "tools/tool_run.h"

namespace {

namespace fs = std::filesystem;

struct Stored {
  std::string name;
  unsigned long method;  // 0 stored, 8 deflated
  bool operator==(const Stored&) const = default;
};

// The name and compression method of every entry, in archive order.
std::vector<Stored> zipMethods(const std::string& path) {
  std::vector<Stored> out;
  unzFile zip = unzOpen64(path.c_str());
  if (!zip) return out;
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    char name[256];
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    out.push_back({name, info.compression_method});
  }
  unzClose(zip);
  return out;
}

std::ostream& operator<<(std::ostream& os, const Stored& s) { return os << s.name << ":" << s.method; }

// unzip's own test of every entry (CRC included) passes.
void expectUnzipAccepts(const std::string& packet, const TempDir& dir) {
  if (!fs::exists("/usr/bin/unzip")) {
    ADD_FAILURE() << "unzip is not installed (scripts/deps.sh installs it)";
    return;
  }
  ToolRun run = runTool("/usr/bin/unzip", {"-tq", packet}, dir);
  EXPECT_EQ(run.exit, 0) << run.out << run.err;
}

// Entries by name, size and a hash of their bytes: big ones print short on a failure.
std::vector<std::string> summary(const ArchiveEntries& entries) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : entries)
    out.push_back(name + " " + std::to_string(bytes.size()) + " " + std::to_string(std::hash<std::string>{}(bytes)));
  return out;
}

std::string mailText(std::size_t size) {
  std::string text;
  for (unsigned i = 0; text.size() < size; ++i) text += "Message " + std::to_string(i * 7919 % 1000) + " of the echo. ";
  text.resize(size);
  return text;
}

// An entry whose file did not change keeps its compressed bytes (here: stored, as the
// old packet had it); a changed file, even of the same size, and a new one are
// compressed again; an entry no file replaces stays.
TEST(Pkzip, CopiesUnchangedEntriesAndCompressesChangedOnes) {
  TempDir dir;
  const std::string work = dir.subdir("w");
  const std::string messages = mailText(200000);
  writeArchiveAs(dir.file("P.QWK"),
                 {{"MESSAGES.DAT", messages}, {"CONTROL.DAT", "old control"}, {"DOOR.ID", "door"}, {"EXTRA.TXT", "kept"}},
                 ARCHIVE_FORMAT_ZIP, {}, "zip:compression=store");
  packet::writeFile(work + "MESSAGES.DAT", messages);
  packet::writeFile(work + "CONTROL.DAT", "new control");  // same size, other bytes
  packet::writeFile(work + "DOOR.ID", "door, longer");
  packet::writeFile(work + "003.NDX", "index");
  ToolRun run = runTool("pkzip", {"-es", "-u", "P.QWK", "w/*.*"}, dir);
  ASSERT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(zipMethods(dir.file("P.QWK")), (std::vector<Stored>{{"MESSAGES.DAT", 0},
                                                                {"CONTROL.DAT", 8},
                                                                {"DOOR.ID", 8},
                                                                {"EXTRA.TXT", 0},
                                                                {"003.NDX", 8}}));
  EXPECT_EQ(summary(readArchive(dir.file("P.QWK"))), summary({{"MESSAGES.DAT", messages},
                                                               {"CONTROL.DAT", "new control"},
                                                               {"DOOR.ID", "door, longer"},
                                                               {"EXTRA.TXT", "kept"},
                                                               {"003.NDX", "index"}}));
  expectUnzipAccepts("P.QWK", dir);
}

// The archive's comment (where a BBS puts its advertisement) survives a re-pack.
TEST(Pkzip, KeepsTheArchiveComment) {
  TempDir dir;
  const std::string work = dir.subdir("w");
  writeArchive(dir.file("P.QWK"), {{"CONTROL.DAT", "control"}, {"MESSAGES.DAT", "old"}});
  // The end-of-central-directory record closes the file; its last field is the comment
  // length, then the comment.
  std::string bytes = packet::readFile(dir.file("P.QWK"));
  const std::string comment = "Call the Best BBS at 555-0199!";
  ASSERT_EQ(bytes.substr(bytes.size() - 22, 4), std::string("PK\x05\x06", 4));
  bytes[bytes.size() - 2] = static_cast<char>(comment.size());
  packet::writeFile(dir.file("P.QWK"), bytes + comment);
  packet::writeFile(work + "MESSAGES.DAT", "new");
  ToolRun run = runTool("pkzip", {"-es", "-u", "P.QWK", "w/*.*"}, dir);
  ASSERT_EQ(run.exit, 0) << run.err;
  EXPECT_TRUE(packet::readFile(dir.file("P.QWK")).ends_with(comment));
  EXPECT_EQ(readArchive(dir.file("P.QWK")), (ArchiveEntries{{"CONTROL.DAT", "control"}, {"MESSAGES.DAT", "new"}}));
  expectUnzipAccepts("P.QWK", dir);
}

// Packets written from nothing and over old ones are ZIP archives that unzip and
// libarchive both read, empty files and directories included.
TEST(Pkzip, WritesZipArchivesOtherProgramsRead) {
  struct Case {
    const char* what;
    std::vector<Entry> old;  // empty: no old packet
    ArchiveEntries expected;
  };
  const std::string big = mailText(3 << 20);
  const Case cases[] = {
      {"new packet", {}, {{"CONTROL.DAT", "control"}, {"EMPTY.NDX", ""}, {"MESSAGES.DAT", big}}},
      {"over a packet with a directory",
       {{"SUB/", "", AE_IFDIR}, {"MESSAGES.DAT", "old"}, {"OLD.NDX", "old index"}},
       {{"SUB/", ""}, {"MESSAGES.DAT", big}, {"OLD.NDX", "old index"}, {"CONTROL.DAT", "control"}, {"EMPTY.NDX", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string work = dir.subdir("w");
    packet::writeFile(work + "CONTROL.DAT", "control");
    packet::writeFile(work + "EMPTY.NDX", "");
    packet::writeFile(work + "MESSAGES.DAT", big);
    if (!c.old.empty()) writeArchive(dir.file("P.QWK"), c.old);
    ToolRun run = runTool("pkzip", {"-es", "-u", "P.QWK", "w/*.*"}, dir);
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(summary(readArchive(dir.file("P.QWK"))), summary(c.expected));
    expectUnzipAccepts("P.QWK", dir);
    // And the stand-in's own unpack gets the same files back.
    const std::string out = dir.subdir("out");
    ToolRun unpack = runTool("pkunzip", {"P.QWK", "out"}, dir);
    ASSERT_EQ(unpack.exit, 0) << unpack.err;
    ArchiveEntries files = c.expected;
    std::erase_if(files, [](const auto& e) { return e.first.ends_with('/'); });
    EXPECT_EQ(summary(directoryFiles(out)), summary(sorted(files)));
  }
}

}  // namespace
