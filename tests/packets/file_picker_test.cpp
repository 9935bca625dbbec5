/*
 * Checks the file picker at two levels: pickerEntries and excludedName, which build and filter a
 * directory listing, and pickFile, which shows that listing in a PickerWindow on a scripted screen
 * and lets keys walk directories until a file is chosen or the walk ends. The listing puts "../"
 * first where a parent exists, then directories with a trailing slash, then matching files, in
 * byte order with capitals first. pickFile returns a PickStatus with a path, and must leave the
 * working directory and the window stack as it found them.
 */
#include "paksift/packets/file_picker.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "frame/screen_fixture.h"
#include "support/packet_builder.h"
#include "support/temp_dir.h"

using namespace paksift::packets;

namespace {

namespace fs = std::filesystem;
using kit::keys::Down;
using kit::keys::Enter;
using kit::keys::Esc;

// The one extension excluded in every picker call here.
constexpr std::array<std::string_view, 1> noExe = {".exe"};

TEST(PickerEntries, DirectoriesFirstThenMatchingFiles) {
  TempDir dir;
  for (auto name : {"sub", ".hidden", "WORK.EXE"}) dir.subdir(name);
  for (auto name : {"MAIL.QWK", "mail.qwe", "OLD.QW1", "notes.txt", ".secret.qwk", "TOOL.EXE"})
    packet::writeFile(dir.file(name), "x");
  // A FIFO whose name matches the pattern, so the listing shows that a special file is left out
  // whatever its name.
  ASSERT_EQ(::mkfifo(dir.file("pipe.qwk").c_str(), 0600), 0);
  fs::create_directory_symlink(dir.file("sub"), dir.file("linkdir"));
  fs::create_symlink(dir.file("MAIL.QWK"), dir.file("lnk.qwk"));
  fs::create_symlink(dir.file("nothing"), dir.file("broken.qwk"));

  bool anyFile = false;
  // The pattern matches without case (mail.qwe, OLD.QW1); names starting with a dot, the FIFO, the
  // dangling link, the .EXE directory and non-matching files are left out, while a link to a
  // directory lists as a directory and a link to a file as a file.
  EXPECT_EQ(pickerEntries(dir.path, "*.qw?", noExe, &anyFile),
            (std::vector<std::string>{"../", "linkdir/", "sub/", "MAIL.QWK", "OLD.QW1", "lnk.qwk", "mail.qwe"}));
  EXPECT_TRUE(anyFile);

  // Every file listed ("*.*"), only the excluded ones left out; an excluded match still
  // counts as a file found.
  EXPECT_EQ(pickerEntries(dir.path, "*.exe", noExe, &anyFile),
            (std::vector<std::string>{"../", "linkdir/", "sub/"}));
  EXPECT_TRUE(anyFile);
  // Only the three directory entries remain, and with no matching file at all anyFile turns false.
  EXPECT_EQ(pickerEntries(dir.path, "*.zip", noExe, &anyFile).size(), 3u);
  EXPECT_FALSE(anyFile);
  // The root has no way up.
  EXPECT_EQ(pickerEntries("/", "*.nothing-here", noExe).front().substr(0, 2) == "..", false);
}

TEST(PickerEntries, ExclusionIsTheLastExtensionWithoutCase) {
  const std::array<std::string_view, 3> exclusions = {".exe", ".rep", ".zip"};
  struct Case {
    const char* name;
    bool excluded;
  };
  const Case cases[] = {
      {"monthly.report.txt", false}, {"www.company.txt", false}, {"REPORT.TXT", false},
      {"NEWS.REP", true},           {"news.Zip", true},         {"README", false},
      {"archive.zip.txt", false},    {"tool.exe", true},         {"a.exe.bak", false},
  };
  // Only the text after the last dot is compared, without case: NEWS.REP and news.Zip are
  // excluded, a.exe.bak and archive.zip.txt are not, and a name without a dot never is.
  for (const Case& c : cases) EXPECT_EQ(excludedName(c.name, exclusions), c.excluded) << c.name;
}

class FilePicker : public ScreenTest {
 protected:
  // A window spanning 3 to 20 on both axes with a double border; onOpen runs when the window
  // opens, here to put a title on it.
  PickerWindow window() {
    PickerWindow w;
    w.top = 3;
    w.left = 3;
    w.bottom = 20;
    w.right = 20;
    w.borderStyle = kit::BorderDouble;
    w.borderAttr = 0x1F;
    w.textAttr = 0x17;
    w.barAttr = 0x70;
    w.onOpen = [] { kit::setTitle("[Select File]", kit::TitlePos::Left, 0x1F); };
    return w;
  }
};

TEST_F(FilePicker, BrowsesByPathAndNeverChangesTheDirectory) {
  TempDir dir(true);
  dir.subdir("sub");
  packet::writeFile(dir.file("top.qwk"), "x");
  packet::writeFile(dir.file("sub/deep.qwk"), "x");
  const std::string cwd = fs::current_path().string();

  struct Case {
    const char* name;
    std::string pattern;
    std::vector<std::uint16_t> keys;
    PickStatus status;
    std::string path;
  };
  // The bar starts on ../: two Downs reach top.qwk; Down and Enter open sub, listed as ../ and
  // deep.qwk; Enter on ../ there climbs back, and the path returned carries no ../ in it.
  const Case cases[] = {
      // Entries: ../ sub/ top.qwk
      {"file here", "*.qwk", {Down, Down, Enter}, PickStatus::Chosen, dir.file("top.qwk")},
      {"into sub", "./*.qwk", {Down, Enter, Down, Enter}, PickStatus::Chosen, dir.file("sub/deep.qwk")},
      {"into sub and back up", dir.path + "/*.qwk", {Down, Enter, Enter, Down, Down, Enter},
       PickStatus::Chosen, dir.file("top.qwk")},
      {"Esc in sub", "*.qwk", {Down, Enter, Esc}, PickStatus::Cancelled, ""},
      {"no file", "*.zip", {}, PickStatus::NoFiles, ""},
      {"no directory", dir.path + "/gone/*.qwk", {}, PickStatus::BadDirectory, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto key : c.keys) terminal.pushKey(key);
    const PickResult result = pickFile(window(), c.pattern, noExe);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.path, c.path);
    // Browsing goes by path, so the working directory is unchanged after every case and every
    // window the picker opened is closed.
    EXPECT_EQ(fs::current_path().string(), cwd);
    EXPECT_EQ(kit::windowCount(), 0);
  }
}

TEST_F(FilePicker, AnUnreadableDirectoryIsReportedAndTheListStays) {
  TempDir dir;
  dir.subdir("gone");
  packet::writeFile(dir.file("top.qwk"), "x");
  // The directory goes away between listing and choosing (as root, a directory without
  // permissions would still be read).
  PickerWindow w = window();
  w.onOpen = [&dir] { fs::remove(dir.file("gone")); };
  recordShotsOnF1();
  // Entries: ../ gone/ top.qwk
  terminal.pushKeys({Down, Enter, kit::keys::F1, Enter, Down, Enter});
  const PickResult result = pickFile(w, dir.path + "/*.qwk", noExe);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(popupIn(shots[0]), "Unable to read that directory!");
  EXPECT_EQ(result.status, PickStatus::Chosen);
  EXPECT_EQ(result.path, dir.file("top.qwk"));
  EXPECT_EQ(kit::windowCount(), 0);
}

TEST_F(FilePicker, WindowFitsTheWidestNameAndShowsItsDirectory) {
  TempDir dir;
  const std::string longName = "a-rather-long-linux-file-name-number-1.qwk";
  packet::writeFile(dir.file(longName), "x");
  packet::writeFile(dir.file("B.QWK"), "x");
  recordShotsOnF1();
  terminal.pushKeys({kit::keys::F1, Esc});
  pickFile(window(), dir.path + "/*.qwk", noExe);
  ASSERT_EQ(shots.size(), 1u);
  const kit::ScreenImage& shot = shots[0];
  // The window widens past its given right edge of 20 to hold the 42-character name: border at
  // column 3, text from column 4, so the right border lands at 3 + 42 + 1 = 46.
  const int right = 3 + static_cast<int>(longName.size()) + 1;
  // The cells at both top corners hold the border, proving the box was drawn at the widened size.
  EXPECT_EQ(cellIn(shot, 3, 3).ch, 0xC9);
  EXPECT_EQ(cellIn(shot, 3, right).ch, 0xBB);
  EXPECT_EQ(textIn(shot, 3, 4, 13), "[Select File]");
  EXPECT_EQ(textIn(shot, 4, 4, 3), "../");
  EXPECT_EQ(cellIn(shot, 4, 4).attr, 0x70);  // the bar on the first entry
  // Capitals sort before lower case, so B.QWK precedes the long name.
  EXPECT_EQ(textIn(shot, 5, 4, 5), "B.QWK");
  EXPECT_EQ(textIn(shot, 6, 4, static_cast<int>(longName.size())), longName);  // not cut
  EXPECT_EQ(cellIn(shot, 6, 4).attr, 0x17);
  // The bottom border row carries the directory being listed.
  EXPECT_NE(textIn(shot, 20, 4).find(dir.path), std::string::npos);
}

}  // namespace
