/*
 * Tests the output-method pull-down and the dialogs that choose a new output file or an append
 * target, driving them from scripted keys on the screen fixture. Each test queues all keys before
 * calling the menu function. Scripted F1 presses leave screen images in shots, which the checks
 * then read for frames, attributes and popup text. The results are read back from searchSettings
 * and programSettings, using files and folders made inside a temporary directory that also serves
 * as the starting output directory.
 */
#include "paksift/search/output_menus.h"

#include <filesystem>

#include "frame/screen_fixture.h"
#include "support/packet_builder.h"
#include "support/temp_dir.h"

using namespace common;
using namespace paksift::search;
using namespace paksift::state;

namespace {

namespace fs = std::filesystem;
using kit::keys::Delete;
using kit::keys::Down;
using kit::keys::Enter;
using kit::keys::Esc;
using kit::keys::F1;

// Converts a character to the key code the scripted terminal delivers for it, for quick-key
// presses.
std::uint16_t key(char ch) { return kit::keyForChar(static_cast<std::uint8_t>(ch)); }

class OutputMenus : public ScreenTest {
 protected:
  TempDir dir;
  void SetUp() override {
    ScreenTest::SetUp();
    // Each scripted F1 then leaves a screen image in shots. Pointing outputDirectory at the
    // temporary directory gives the fields a known start text.
    recordShotsOnF1();
    programSettings.outputDirectory = dir.path;
  }
  // Replace the field's text (its start text is at most 80 long), look, accept.
  void typeIntoField(const std::string& text) {
    // The 80 Deletes are enough to empty any start text, so the typed text replaces it rather than
    // adding to it.
    for (int i = 0; i < 80; ++i) terminal.pushKey(Delete);
    terminal.pushText(text);
    terminal.pushKeys({F1, Enter});
  }
  // Returns the first popup text found in the recorded shots, or an empty string when none was
  // shown.
  std::string popup() const {
    for (const auto& shot : shots)
      if (!popupIn(shot).empty()) return popupIn(shot);
    return "";
  }
};

TEST_F(OutputMenus, PulldownChoices) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> keys;
    std::int16_t kind, bypass, method;
  };
  // The preset method is ASCII (Append), so Esc is expected to leave it as it was. For replies,
  // three Downs reach Printer because Create Conference is skipped. Under bypass the quick key 'r'
  // is expected to change nothing before Esc.
  const Case cases[] = {
      {"Screen", {Enter}, PacketQwk, 0, OutputScreen},
      {"Printer by quick key", {key('p')}, PacketQwk, 0, OutputPrinter},
      {"Printer at the end", {Down, Down, Down, Down, Enter}, PacketQwk, 0, OutputPrinter},
      {"Esc", {Esc}, PacketQwk, 0, OutputAsciiAppend},
      // Create Conference is skipped by the bar and its quick key for replies and under /b.
      {"replies", {Down, Down, Down, Enter}, PacketRep, 0, OutputPrinter},
      {"bypass", {key('r'), Esc}, PacketQwk, 1, OutputAsciiAppend},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    searchSettings.outputMethod = OutputAsciiAppend;
    searchSettings.packetKind = c.kind;
    bypassUnpack = static_cast<std::uint16_t>(c.bypass);
    for (auto k : c.keys) terminal.pushKey(k);
    outputMethodMenu();
    // Each case must use up exactly the keys it queued.
    EXPECT_EQ(terminal.pending(), 0u);
    EXPECT_EQ(searchSettings.outputMethod, c.method);
  }
  // The panel drawn when the pull-down closed shows the method.
  EXPECT_EQ(textAt(12, 16, 54), "     ASCII (Append)");

  bypassUnpack = 0;
  searchSettings.packetKind = PacketRep;
  terminal.pushKeys({F1, Esc});
  outputMethodMenu();
  // F1 recorded the open pull-down in the first shot, before Esc closed it.
  const kit::ScreenImage& shot = shots.at(0);
  EXPECT_EQ(cellIn(shot, 1, 35).ch, 0xD5);
  EXPECT_EQ(cellIn(shot, 7, 55).ch, 0xBE);
  const char* texts[] = {"Screen", "ASCII (New)", "ASCII (Append)", "Create Conference", "Printer"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(textIn(shot, 2 + i, 37, 18), texts[i]);
  EXPECT_EQ(cellIn(shot, 4, 39).attr, colorOf(PulldownSelectChar));  // the C of ASCII (Append)
  EXPECT_EQ(cellIn(shot, 5, 38).attr, colorOf(PulldownNonselectable));
}

TEST_F(OutputMenus, NewOutputFile) {
  packet::writeFile(dir.file("old.txt"), "keep");
  struct Case {
    const char* name;
    std::string typed;
    std::string file;
    std::int16_t method;
    std::string popup;
  };
  // An existing file and an existing directory are both refused with the same popup. A path whose
  // folder is missing, or an empty name, cannot be opened. Each refusal leaves outputFile empty
  // and the method on Screen.
  const Case cases[] = {
      {"new file", dir.file("out.txt"), dir.file("out.txt"), OutputAsciiNew, ""},
      {"blank inside the name", dir.file("my out.txt"), dir.file("my out.txt"), OutputAsciiNew, ""},
      {"existing file", dir.file("old.txt"), "", OutputScreen, "That file already exists!"},
      {"existing directory", dir.path, "", OutputScreen, "That file already exists!"},
      {"cannot be created", dir.file("gone/new.txt"), "", OutputScreen, "Unable to open that file!"},
      {"nothing typed", "", "", OutputScreen, "Unable to open that file!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shots.clear();
    searchSettings.outputFile.clear();
    searchSettings.outputMethod = OutputScreen;
    typeIntoField(c.typed);
    // For a refused name, F1 records the popup and Enter dismisses it.
    if (!c.popup.empty()) terminal.pushKeys({F1, Enter});
    enterNewOutputFile();
    EXPECT_EQ(searchSettings.outputFile, c.file);
    EXPECT_EQ(searchSettings.outputMethod, c.method);
    EXPECT_EQ(popup(), c.popup);
    EXPECT_FALSE(fs::exists(dir.file("out.txt")));  // proved writable, then removed
    EXPECT_EQ(packet::readFile(dir.file("old.txt")), "keep");
  }
  // The field starts with the output file, else with the output directory.
  ASSERT_FALSE(shots.empty());
  EXPECT_EQ(cellIn(shots[0], 3, 8).ch, 0xD5);
  EXPECT_EQ(cellIn(shots[0], 5, 67).ch, 0xBE);
  EXPECT_NE(textIn(shots[0], 3, 8, 60).find("\xB5Output Path\\Filename\xC6"), std::string::npos);
  // With no output file, the field is expected to start with the output directory instead.
  for (const auto& start : {std::string(), dir.file("x.txt")}) {
    shots.clear();
    searchSettings.outputFile = start;
    terminal.pushKeys({F1, Esc});
    enterNewOutputFile();
    EXPECT_EQ(textIn(shots.at(0), 4, 11, 56), start.empty() ? dir.path : start);
    EXPECT_EQ(searchSettings.outputFile, start);
  }
}

TEST_F(OutputMenus, ANewFileInAFolderOf105Characters) {
  // Grows the path to at least 105 characters, inserting a slash at each multiple of 20 that does
  // not already follow one.
  std::string deep = dir.path + "/d";
  while (deep.size() < 105) deep += deep.size() % 20 == 0 && deep.back() != '/' ? '/' : 'f';
  fs::create_directories(deep);
  programSettings.outputDirectory = deep;
  // End moves past the start text, so the typed "/out.txt" is added to the folder path rather than
  // replacing it.
  terminal.pushKey(kit::keys::End);
  terminal.pushText("/out.txt");
  terminal.pushKey(Enter);
  enterNewOutputFile();
  EXPECT_EQ(searchSettings.outputFile, deep + "/out.txt");
  EXPECT_EQ(searchSettings.outputMethod, OutputAsciiNew);
}

TEST_F(OutputMenus, AppendTarget) {
  packet::writeFile(dir.file("log.txt"), "x");
  // files ends with a slash; the substr calls below give the same folder without it, the form
  // expected in outputDirectory.
  const std::string files = dir.subdir("files");
  for (auto name : {"REPORT.TXT", "NEWS.ZIP", "NEWS.REP", "monthly.report.txt"})
    packet::writeFile(files + name, "x");
  dir.subdir("empty");
  struct Case {
    const char* name;
    std::string typed;
    std::vector<std::uint16_t> pickerKeys;
    std::string file, directory;
    std::int16_t method;
    std::string popup;
  };
  // The picker lists only REPORT.TXT and monthly.report.txt after "../", so the NEWS files are not
  // offered. A path that does not exist leaves outputDirectory unchanged, while an empty folder
  // still becomes the output directory.
  const Case cases[] = {
      {"a file", dir.file("log.txt"), {}, dir.file("log.txt"), dir.path, OutputAsciiAppend, ""},
      // ../ REPORT.TXT monthly.report.txt
      {"a directory, then a file", files.substr(0, files.size() - 1), {Down, Enter}, files + "REPORT.TXT", files.substr(0, files.size() - 1),
       OutputAsciiAppend, ""},
      {"trailing slash", files, {Down, Down, Enter}, files + "monthly.report.txt", files.substr(0, files.size() - 1),
       OutputAsciiAppend, ""},
      {"Esc in the picker", files.substr(0, files.size() - 1), {Esc}, "", files.substr(0, files.size() - 1), OutputScreen, ""},
      {"no files", dir.file("empty"), {}, "", dir.file("empty"), OutputScreen, "No Files Found!"},
      {"nothing there", dir.file("gone"), {}, "", dir.path, OutputScreen, "That file/directory does not exist!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shots.clear();
    searchSettings.outputFile.clear();
    searchSettings.outputMethod = OutputScreen;
    // Cases that pick a folder change outputDirectory, so it is reset before each case.
    programSettings.outputDirectory = dir.path;
    typeIntoField(c.typed);
    for (auto k : c.pickerKeys) terminal.pushKey(k);
    if (!c.popup.empty()) terminal.pushKeys({F1, Enter});
    enterAppendTarget();
    EXPECT_EQ(terminal.pending(), 0u);
    EXPECT_EQ(searchSettings.outputFile, c.file);
    EXPECT_EQ(programSettings.outputDirectory, c.directory);
    EXPECT_EQ(searchSettings.outputMethod, c.method);
    EXPECT_EQ(popup(), c.popup);
  }
}

TEST_F(OutputMenus, AppendPickerWindowAndLongPaths) {
  const std::string deep = dir.subdir(std::string(50, 'd'));
  packet::writeFile(deep + "notes.txt", "x");
  programSettings.outputDirectory = deep;
  ASSERT_GT((deep + "notes.txt").size(), 79u);
  // Held whole: only a QwkSet, which keeps 79 characters, refuses it.
  terminal.pushKeys({F1, Down, Enter});
  pickAppendFile();
  EXPECT_EQ(searchSettings.outputFile, deep + "notes.txt");
  EXPECT_EQ(searchSettings.outputMethod, OutputAsciiAppend);
  ASSERT_EQ(shots.size(), 1u);
  const kit::ScreenImage& picker = shots[0];
  EXPECT_EQ(cellIn(picker, 4, 43).ch, 0xDA);
  EXPECT_EQ(cellIn(picker, 20, 60).ch, 0xD9);
  EXPECT_EQ(cellIn(picker, 4, 43).attr, colorOf(OutputFileBorder));
  EXPECT_EQ(textIn(picker, 4, 44, 13), "[Select File]");
  EXPECT_EQ(cellIn(picker, 5, 44).attr, colorOf(OutputFileSelectBar));
  EXPECT_EQ(textIn(picker, 6, 44, 9), "notes.txt");
  EXPECT_EQ(cellIn(picker, 6, 44).attr, colorOf(OutputFileText));
}

}  // namespace
