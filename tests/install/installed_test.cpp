// The programs as installed: `cmake --install` of the build into a temporary DESTDIR,
// then run from there by an ordinary user (uid 65534) with a home folder of its own,
// the way a program in /usr/bin is used.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "common/settings.h"
#include "paksift/qwksets/qwkset_file.h"
#include "paksift/state/search_settings.h"
#include "platform/child.h"
#include "support/packet_builder.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace paksift::qwksets;
using namespace paksift::state;

namespace fs = std::filesystem;

namespace {

constexpr uid_t plainUser = 65534;

// A set that writes From-matches to a file in the current directory, one that
// filters (so the packet is packed again at the end), and one that finds nothing.
QwkSetRecord setRecord(const std::string& description, const std::string& string1,
                       std::int16_t output = OutputScreen, std::int16_t filter = 0) {
  resetSearchSettings();
  searchSettings.searchString1 = string1;
  searchSettings.searchField1 = FieldFrom;
  searchSettings.outputMethod = output;
  searchSettings.filterMode = filter;
  searchSettings.outputFile = "OUT.TXT";
  return makeQwkSetRecord(padDescription(description));
}

void writeSets(const std::string& dir, const std::vector<QwkSetRecord>& records) {
  fs::create_directories(dir);
  std::string bytes;
  for (const auto& r : records) bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
  packet::writeFile(dir + "PAKSIFT.SET", bytes);
}

std::string descriptionLine(const std::string& description) {
  return "\tQwkset Description: " + padDescription(description) + "\n";
}

packet::Packet samplePacket() {
  packet::Packet p;
  p.boardName = "Demo BBS";
  p.packetId = "DEMO";
  p.conferences = {{0, "Main Board"}};
  auto message = [](int number, std::string from, std::string line) {
    packet::Message m;
    m.number = number;
    m.from = std::move(from);
    m.subject = "Hello";
    m.lines = {std::move(line)};
    return m;
  };
  p.messages = {message(1, "JOHN SMITH", "Blue car, low miles."),
                message(2, "BOB", "New modem prices are in.")};
  return p;
}

void chownTree(const std::string& path) {
  ASSERT_EQ(::chown(path.c_str(), plainUser, plainUser), 0) << path;
  for (const auto& entry : fs::recursive_directory_iterator(path))
    ASSERT_EQ(::lchown(entry.path().c_str(), plainUser, plainUser), 0) << entry.path();
}

// Every path of a tree with its size and modification time.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> snapshot(const std::string& dir) {
  std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    files[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0,
                                    entry.last_write_time()};
  return files;
}

// An installation under <root>/dest/usr and the home folder of the plain user, who
// owns it; the user's packet X.QWK waits in ~/work.
class InstalledCopy : public ::testing::Test {
 protected:
  TempDir root;
  std::string dest = root.path + "/dest";
  std::string prefix = dest + "/usr/";
  std::string home = root.path + "/home";
  std::string work = home + "/work/";

  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
    // Nothing may be found on the PATH the runs use, or libexec would prove nothing.
    for (const char* dir : {"/usr/bin/", "/bin/"})
      for (const char* tool : {"pkunzip", "pkzip"})
        ASSERT_FALSE(fs::exists(std::string(dir) + tool)) << dir << tool << " would hide libexec";
    fs::permissions(root.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    auto install = runProgram(PAKSIFT_CMAKE_COMMAND, {"--install", builtProgram(""), "--prefix", "/usr"},
                              root.path, {"DESTDIR=" + dest});
    ASSERT_EQ(install.exitStatus, 0) << install.output;
    fs::create_directories(work);
    TempDir staging;
    packet::writeQwk(samplePacket(), staging.prefix());
    packet::zipDirectory(staging.prefix(), work + "X.QWK");
  }

  // Runs an installed program as the plain user in a clean environment holding only
  // HOME, PATH and the given entries. Call after the home folder is filled.
  ProgramRun runAsPlainUser(const std::string& program, std::vector<std::string> args,
                            const std::vector<std::string>& env = {}) {
    chownTree(home);
    std::vector<std::string> command = {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                        platform::searchPath("env"), "-i", "HOME=" + home,
                                        "PATH=/usr/bin:/bin"};
    command.insert(command.end(), env.begin(), env.end());
    command.push_back(prefix + "bin/" + program);
    command.insert(command.end(), args.begin(), args.end());
    return runProgram(platform::searchPath("setpriv"), command, work);
  }
};

TEST_F(InstalledCopy, PutsEachFileInItsPlace) {
  std::vector<std::string> installed = {"bin/paksift", "libexec/paksift/pkunzip", "libexec/paksift/pkzip",
                                        "share/man/man1/paksift.1", "share/doc/paksift/README.md"};
  if (fs::exists(builtProgram("pakconf")))
    installed.insert(installed.end(), {"bin/pakconf", "share/man/man1/pakconf.1"});
  for (const auto& file : installed) EXPECT_TRUE(fs::is_regular_file(prefix + file)) << file;
  // The archiver stand-ins stay off the PATH, where their names could clash.
  for (const char* file : {"bin/pkunzip", "bin/pkzip"}) EXPECT_FALSE(fs::exists(prefix + file)) << file;
}

TEST_F(InstalledCopy, ShowsItsUsageToAPlainUser) {
  auto run = runAsPlainUser("paksift", {"/?"});
  EXPECT_EQ(run.exitStatus, 98);
  EXPECT_NE(run.output.find("Usage: PAKSIFT [/5] [/4] [/m]"), std::string::npos) << run.output;
}

TEST_F(InstalledCopy, UnattendedRunReadsSetsFromTheConfigFolderAndUsesLibexecArchivers) {
  std::string config = home + "/.config/paksift/";
  writeSets(config, {setRecord("Smith to file", "smith", OutputAsciiNew),
                     setRecord("Filter Bob", "BOB", OutputScreen, 1)});
  auto before = snapshot(dest);

  auto run = runAsPlainUser("paksift", {"/q=X.QWK"});

  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.output.find("\t\tUnarchiving file...\n" + descriptionLine("Smith to file")), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("\t\tMessage: Marked messages saved.\n" + descriptionLine("Filter Bob")),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("Nastygram"), std::string::npos) << run.output;
  EXPECT_NE(packet::readFile(work + "OUT.TXT").find("Blue car, low miles."), std::string::npos);
  // pkzip packed the filtered packet again: Bob's text is gone from it.
  TempDir unpacked;
  packet::unzipTo(work + "X.QWK", unpacked.prefix());
  std::string messages = packet::readFile(unpacked.prefix() + "MESSAGES.DAT");
  EXPECT_NE(messages.find("Blue car"), std::string::npos);
  EXPECT_EQ(messages.find("New modem prices"), std::string::npos);
  EXPECT_FALSE(fs::exists(work + "scanwork"));
  // Nothing was written beside the installed executable or anywhere else in the
  // installation, and the scanner wrote no settings of its own.
  EXPECT_EQ(snapshot(dest), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(config), fs::directory_iterator()), 1);
}

// Each case puts a set named "right" where the rule should look and sets named
// "wrong" in every other candidate folder; the transcript tells which file was read.
struct PlaceCase {
  const char* name;
  std::vector<std::string> env;  // "@" stands for the home folder
  const char* rightFolder;       // "@" home, "$" the installed bin folder
  bool userOwnsBin;
};

std::string expand(std::string text, const std::string& home, const std::string& bin) {
  if (text.starts_with("@")) return home + text.substr(1);
  if (text.starts_with("$")) return bin + text.substr(1);
  return text;
}

TEST_F(InstalledCopy, SetFileIsFoundByTheSettingsDirectoryRule) {
  const std::vector<PlaceCase> cases = {
      {"PAKSIFT_HOME wins", {"PAKSIFT_HOME=@/mine", "XDG_CONFIG_HOME=@/xdg"}, "@/mine/", false},
      {"PAKSIFT_HOME wins over a writable own folder", {"PAKSIFT_HOME=@/mine"}, "@/mine/", true},
      {"own folder when writable", {"XDG_CONFIG_HOME=@/xdg"}, "$", true},
      {"XDG_CONFIG_HOME", {"XDG_CONFIG_HOME=@/xdg"}, "@/xdg/paksift/", false},
      {"relative XDG_CONFIG_HOME ignored", {"XDG_CONFIG_HOME=xdg"}, "@/.config/paksift/", false},
      {"~/.config/paksift", {}, "@/.config/paksift/", false},
  };
  const std::string bin = prefix + "bin/";
  const std::vector<std::string> folders = {"@/mine/", "@/xdg/paksift/", "@/.config/paksift/",
                                            "@/work/xdg/paksift/", "$"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& folder : folders)
      writeSets(expand(folder, home, bin), {setRecord(folder == c.rightFolder ? "right" : "wrong", "zebra")});
    ASSERT_EQ(::chown(bin.c_str(), c.userOwnsBin ? plainUser : 0, c.userOwnsBin ? plainUser : 0), 0);
    std::vector<std::string> env;
    for (const auto& entry : c.env) {
      auto eq = entry.find('=');
      env.push_back(entry.substr(0, eq + 1) + expand(entry.substr(eq + 1), home, bin));
    }
    auto run = runAsPlainUser("paksift", {"/q=X.QWK"}, env);
    EXPECT_NE(run.output.find(descriptionLine("right")), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("wrong"), std::string::npos) << run.output;
  }
}

TEST(ManualPages, RenderWithoutWarnings) {
  for (const char* page : {"paksift.1", "pakconf.1"}) {
    SCOPED_TRACE(page);
    std::string path = std::string(PAKSIFT_SOURCE_DIR) + "/man/" + page;
    ASSERT_TRUE(fs::exists(path));
    // groff writes its warnings to standard error; the script folds them into the
    // captured output.
    auto run = runProgram("/bin/sh", {"-c", "groff -ww -man -z \"$1\" 2>&1", "sh", path}, PAKSIFT_SOURCE_DIR,
                          {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, "");
  }
}

}  // namespace
