/*
 * Tests the settings file format: a little-endian 16-bit version word, 44 colour words, thirteen
 * text lines ending in a line break, then the trailing numeric words. encodeSettings and
 * decodeSettings convert between record and bytes, writeSettingsFile and loadSettingsFrom go
 * through files. The helpers here build raw file images byte by byte, so the tests can check exact
 * bytes, how version 29 and 30 files differ, what an early end or an overlong line decodes to, and
 * that whatever loads saves back unchanged.
 */
#include "common/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/temp_dir.h"

using namespace common;

namespace {

// Low byte first: 30 becomes 1E 00 and -2 becomes FE FF.
void putWord(std::string& out, int value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// A file image: version, 44 colours (slot number + 0x10), lines, then words.
std::string image(int version, const std::vector<std::string>& lines, const std::vector<int>& words) {
  std::string out;
  putWord(out, version);
  for (int slot = 0; slot < ColorSlotCount; ++slot) putWord(out, slot + 0x10);
  for (const auto& line : lines) out += line;
  for (int word : words) putWord(out, word);
  return out;
}

// In file order: input and output directory, archiver and unarchiver names, then presets 1 to 9;
// the file holds no line for preset 0.
std::vector<std::string> thirteenLines() {
  std::vector<std::string> lines = {"/in\r\n", "/out\r\n", "ZIPPER\r\n", "UNZIPPER\r\n"};
  for (int i = 1; i <= 9; ++i) lines.push_back("preset " + std::to_string(i) + "\r\n");
  return lines;
}

// Fields at their limits: a 79-character input directory, 48-character presets and an output
// directory with leading blanks.
ProgramSettings fullRecord() {
  ProgramSettings s;
  for (int slot = 0; slot < ColorSlotCount; ++slot) s.colors[slot] = static_cast<std::int16_t>(127 - slot);
  s.inputDirectory = std::string(79, 'i');
  s.outputDirectory = "  /leading/blanks/kept";
  s.archiverName = "ARCHIVER.EXE";
  s.unarchiverName = "UNARCHIV.EXE";
  for (int i = 1; i <= 9; ++i) s.searchStringList[i] = std::string(48, static_cast<char>('a' + i));
  s.searchStringCount = 10;
  s.beepLevel = 3;
  s.screenLastRow = 49;
  s.caseInsensitive = 0;
  s.swapOnShell = 1;
  return s;
}

void expectSame(const ProgramSettings& a, const ProgramSettings& b) {
  EXPECT_EQ(a.colors, b.colors);
  EXPECT_EQ(a.inputDirectory, b.inputDirectory);
  EXPECT_EQ(a.outputDirectory, b.outputDirectory);
  EXPECT_EQ(a.archiverName, b.archiverName);
  EXPECT_EQ(a.unarchiverName, b.unarchiverName);
  EXPECT_EQ(a.searchStringList, b.searchStringList);
  EXPECT_EQ(a.searchStringCount, b.searchStringCount);
  EXPECT_EQ(a.beepLevel, b.beepLevel);
  EXPECT_EQ(a.screenLastRow, b.screenLastRow);
  EXPECT_EQ(a.caseInsensitive, b.caseInsensitive);
  EXPECT_EQ(a.swapOnShell, b.swapOnShell);
}

TEST(SettingsFile, WrittenFileReadsBackEveryField) {
  TempDir dir;
  const ProgramSettings written = fullRecord();
  ASSERT_TRUE(writeSettingsFile(dir.file("PAKSIFT.CFG"), written));
  // The global is cleared so that loading has to fill every field.
  programSettings = ProgramSettings{};
  ASSERT_TRUE(loadSettingsFrom(dir.file("PAKSIFT.CFG")));
  expectSame(programSettings, written);
}

TEST(SettingsFile, EncodesExactBytes) {
  ProgramSettings s;
  for (int slot = 0; slot < ColorSlotCount; ++slot) s.colors[slot] = static_cast<std::int16_t>(slot + 0x10);
  s.inputDirectory = "/in";
  s.outputDirectory = "/out";
  s.archiverName = "ZIPPER";
  s.unarchiverName = "UNZIPPER";
  for (int i = 1; i <= 9; ++i) s.searchStringList[i] = "preset " + std::to_string(i);
  s.searchStringCount = 10;
  s.beepLevel = 2;
  s.screenLastRow = 42;
  s.caseInsensitive = 0;
  s.swapOnShell = 1;
  // Version 30, then the words in order: preset count, beep level, last screen row, case switch,
  // swap switch.
  const std::string expected = image(30, thirteenLines(), {10, 2, 42, 0, 1});
  EXPECT_EQ(encodeSettings(s), expected);
  // Version word first, colours in bytes 2 to 89, the first text right after them.
  EXPECT_EQ(expected.substr(0, 2), std::string("\x1E\x00", 2));
  // Two bytes of version plus 44 two-byte colours put the first text at byte 90.
  EXPECT_EQ(expected.substr(90, 5), "/in\r\n");
}

TEST(SettingsFile, NegativeWordsAreLittleEndianTwosComplement) {
  ProgramSettings s;
  s.beepLevel = -2;
  const std::string bytes = encodeSettings(s);
  // The last four words (beep level, screen row and both switches) take the final 8 bytes, so the
  // beep level starts 8 from the end.
  const std::size_t beepAt = bytes.size() - 8;
  EXPECT_EQ(bytes.substr(beepAt, 2), std::string("\xFE\xFF", 2));
  EXPECT_EQ(decodeSettings(bytes).beepLevel, -2);
}

TEST(SettingsFile, SwitchWordsDependOnVersion) {
  struct Case {
    int version;
    std::vector<int> words;
    int caseInsensitive, swapOnShell;
  };
  // A version 29 file gives 1 and 0, the default switches, even when more words follow; a version
  // 30 file that ends before its switches reads them as -1.
  const Case cases[] = {
      {29, {10, 1, 24}, 1, 0},         // an old file ends after the screen-row word
      {29, {10, 1, 24, 0, 1}, 1, 0},   // an old file's extra words are not switches
      {30, {10, 1, 24, 0, 1}, 0, 1},
      {30, {10, 1, 24}, -1, -1},       // a current file that ends early
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << ", words " << c.words.size());
    ProgramSettings s = decodeSettings(image(c.version, thirteenLines(), c.words));
    EXPECT_EQ(s.searchStringCount, 10);
    EXPECT_EQ(s.beepLevel, 1);
    EXPECT_EQ(s.screenLastRow, 24);
    EXPECT_EQ(s.caseInsensitive, c.caseInsensitive);
    EXPECT_EQ(s.swapOnShell, c.swapOnShell);
  }
}

TEST(SettingsFile, EarlyEndLeavesEmptyTextsAndMinusOneWords) {
  // Cut in the middle of the colours: the rest of them read as -1.
  std::string cut = image(30, {}, {}).substr(0, 2 + 10 * 2 + 1);
  ProgramSettings s = decodeSettings(cut);
  EXPECT_EQ(s.colors[9], 0x19);
  for (int slot = 10; slot < ColorSlotCount; ++slot) EXPECT_EQ(s.colors[slot], -1) << slot;
  EXPECT_EQ(s.inputDirectory, "");
  EXPECT_EQ(s.searchStringCount, -1);
  EXPECT_EQ(s.swapOnShell, -1);

  // Cut after two lines, the second without its line end.
  s = decodeSettings(image(30, {"/in\r\n", "/ou"}, {}));
  EXPECT_EQ(s.inputDirectory, "/in");
  EXPECT_EQ(s.outputDirectory, "/ou");
  EXPECT_EQ(s.archiverName, "");
  EXPECT_EQ(s.searchStringList[9], "");
  EXPECT_EQ(s.beepLevel, -1);
  EXPECT_EQ(s.screenLastRow, -1);
  EXPECT_EQ(s.caseInsensitive, -1);
}

TEST(SettingsFile, TrailingWhiteSpaceIsStrippedLeadingKept) {
  std::vector<std::string> lines = thirteenLines();
  lines[0] = "/work/in   \r\n";
  lines[1] = "  /out\t\v\f \r\n";
  lines[4] = "\r\n";         // an empty preset stays empty
  lines[5] = " two words \n";  // a bare LF ends a line too
  ProgramSettings s = decodeSettings(image(30, lines, {3, 1, 24, 1, 0}));
  EXPECT_EQ(s.inputDirectory, "/work/in");
  EXPECT_EQ(s.outputDirectory, "  /out");
  EXPECT_EQ(s.searchStringList[1], "");
  EXPECT_EQ(s.searchStringList[2], " two words");
  EXPECT_EQ(s.searchStringList[3], "preset 3");
  // The first trailing word is the preset count.
  EXPECT_EQ(s.searchStringCount, 3);
}

TEST(SettingsFile, OverlongLinesStayWithinTheirBuffers) {
  std::vector<std::string> lines = thirteenLines();
  lines[0] = std::string(100, 'd') + "\r\n";
  lines[2] = std::string(20, 'A') + "\r\n";
  lines[4] = std::string(60, 'p') + "\r\n";
  ProgramSettings s = decodeSettings(image(30, lines, {10, 2, 42, 0, 1}));
  // From the results: the input directory keeps 79 characters, the archiver name 15 and a preset
  // 49; the rest of a longer line is skipped up to its line end, so the next item still starts in
  // its place.
  EXPECT_EQ(s.inputDirectory, std::string(79, 'd'));
  EXPECT_EQ(s.archiverName, std::string(15, 'A'));
  EXPECT_EQ(s.searchStringList[1], std::string(49, 'p'));
  // The items after a long line are still in their places.
  EXPECT_EQ(s.outputDirectory, "/out");
  EXPECT_EQ(s.searchStringList[2], "preset 2");
  EXPECT_EQ(s.beepLevel, 2);
  EXPECT_EQ(s.swapOnShell, 1);
}

TEST(SettingsFile, MissingFileGivesDefaults) {
  TempDir dir(true);
  programSettings = fullRecord();
  // Loading fails without a file and puts the defaults in its place, with both directories set to
  // the current directory.
  EXPECT_FALSE(loadSettingsFrom(dir.file("PAKSIFT.CFG")));
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(programSettings.inputDirectory, cwd);
  EXPECT_EQ(programSettings.outputDirectory, cwd);
  EXPECT_EQ(programSettings.archiverName, "PKZIP.EXE");
  EXPECT_EQ(programSettings.unarchiverName, "PKUNZIP.EXE");
  EXPECT_EQ(programSettings.screenLastRow, 24);
  EXPECT_EQ(programSettings.beepLevel, 1);
  EXPECT_EQ(programSettings.caseInsensitive, 1);
  EXPECT_EQ(programSettings.swapOnShell, 0);
  EXPECT_EQ(programSettings.searchStringCount, 1);
  for (const auto& preset : programSettings.searchStringList) EXPECT_EQ(preset, "");
}

TEST(SettingsFile, StandardColours) {
  struct Case {
    ColorSlot slot;
    int attr;
  };
  const Case cases[] = {
      {MainFill, 0x38},       {MainLastLine, 0x17},     {MainSelectBar, 0x3E},
      {StatusBorder, 0x4E},   {StatusText, 0x4F},       {Shadow, 0x08},
      {SettingsBorder, 0x2E}, {SettingsTitle, 0x20},    {SettingsText, 0x2F},
      {PulldownBorder, 0x1A}, {InputFileBorder, 0x71},  {StringInputSelectBar, 0x70},
      {OutputFileBorder, 0x74}, {SelectionBar, 0x7E},   {ViewingBorder, 0x02},
      {ViewingText, 0x0B},    {VerifyBorder, 0x1F},     {SelectionTitle, 0x3B},
      {MsgHelpBorder, 0x2E},  {ErrorBorder, 0x4F},      {ErrorText, 0x4E},
      {InputFileText, 0x70},
  };
  // Zeroing first shows that setStandardColors writes each listed slot itself.
  programSettings.colors.fill(0);
  setStandardColors();
  for (const Case& c : cases) EXPECT_EQ(colorOf(c.slot), c.attr) << "slot " << c.slot;
}

TEST(SettingsFile, FailedWriteIsReportedAndKeepsTheOldFile) {
  TempDir dir;
  // A directory that does not exist makes the write fail.
  EXPECT_FALSE(writeSettingsFile(dir.file("missing/PAKSIFT.CFG"), fullRecord()));

  // A file in place is replaced whole and nothing else is left in the directory.
  const std::string path = dir.file("PAKSIFT.CFG");
  ASSERT_TRUE(writeSettingsFile(path, ProgramSettings{}));
  ASSERT_TRUE(writeSettingsFile(path, fullRecord()));
  int entries = 0;
  // No temporary or backup file is left beside the settings file.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path)) ++entries;
  EXPECT_EQ(entries, 1);
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(bytes, encodeSettings(fullRecord()));
}

TEST(SettingsFile, TextsThatWouldBreakTheFileAreCutOnWriting) {
  ProgramSettings s = fullRecord();
  // A line break inside a name would push every later item one line down; writing cuts the name
  // there, so the following fields still read back.
  s.archiverName = "NAME\r\nEXTRA";
  s.searchStringList[1] = std::string(60, 'x');
  ProgramSettings back = decodeSettings(encodeSettings(s));
  EXPECT_EQ(back.archiverName, "NAME");
  // A 60-character preset is cut to 49, the length the reader keeps.
  EXPECT_EQ(back.searchStringList[1], std::string(49, 'x'));
  EXPECT_EQ(back.unarchiverName, s.unarchiverName);
  EXPECT_EQ(back.swapOnShell, 1);
}

TEST(SettingsFile, ALoadedFileSavesBackAsItWasRead) {
  // Lines the writer would never produce: each must load as what saving it writes.
  struct Case {
    const char* what;
    std::string line;  // the input directory line as found in the file
    std::string loaded;
  };
  // The reader cuts each line: at a lone CR, at a NUL, and at 79 characters, where 77 d and two
  // blanks remain and the blanks are then stripped.
  const Case cases[] = {
      {"CR inside the line", "C:\\MAIL\rJUNK\r\n", "C:\\MAIL"},
      {"NUL inside the line", std::string("/in\0tail\r\n", 11), "/in"},
      {"blanks where the line is cut", std::string(77, 'd') + "  x\r\n", std::string(77, 'd')},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = thirteenLines();
    lines[0] = c.line;
    ProgramSettings once = decodeSettings(image(30, lines, {3, 1, 24, 1, 0}));
    EXPECT_EQ(once.inputDirectory, c.loaded) << c.what;
    // Encoding what was loaded and decoding it again must give the same record and the same bytes,
    // so one load and save settles the file.
    ProgramSettings twice = decodeSettings(encodeSettings(once));
    expectSame(twice, once);
    EXPECT_EQ(encodeSettings(twice), encodeSettings(once)) << c.what;
  }
}

}  // namespace
