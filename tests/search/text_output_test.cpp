/*
 * Checks the plain-text form that writeMessage gives a message, and the ways a scan saves its
 * matches: to a new file, to an appended file or to a printer. Each case writes a packet to disk
 * with the packet builder and reads it back through openPacketStream. It then compares the bytes
 * written with a heading built here from separator, the To/From/Subj lines and rule, followed by
 * the text lines, each ended with CRLF. The SaveRun fixture sets the global search settings so a
 * From search for "sysop" marks the first and third of three messages, then runs scanPacket with
 * stdout captured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "paksift/search/display_line.h"
#include "paksift/search/scan.h"
#include "paksift/search/text_output.h"
#include "search_fixture.h"
#include "support/file_size_limit.h"
#include "support/packet_builder.h"
#include "support/temp_dir.h"

using namespace common;
using namespace paksift::qwk;
using namespace paksift::search;
using namespace paksift::state;

namespace {

// The separator ("<", 77 "=", ">") and the rule (79 dashes) are both 79 characters wide and end in
// CRLF, as every written line does.
const std::string separator = "<" + std::string(77, '=') + ">\r\n";
const std::string rule = std::string(79, '-') + "\r\n";

// The To name is exactly 25 characters, so its field is full. The two short text lines fit in one
// text block after the header.
packet::Message sample() {
  packet::Message m;
  m.to = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  m.from = "SYSOP";
  m.subject = "Hi there";
  m.number = 1234;
  m.reference = 77;
  m.conference = 300;
  m.lines = {"first line", "second"};
  return m;
}

// The heading of sample() with a given conference part.
std::string sampleHeading(const std::string& conf) {
  // The To field fills all 25 bytes: shown whole, as its last byte is no padding blank.
  return separator + "    To: ABCDEFGHIJKLMNOPQRSTUVWXY Date: 01-15-95 (12:34)\r\n" +
         "  From:  SYSOP                    Message:  1234       Refer:  77     \r\n" +
         "  Subj:  Hi there                 Conf: " + conf + "\r\n" + rule;
}

// Write one message through writeMessage and return what was written.
std::string written(const packet::Message& m) {
  // Block 1 is the first message's header, because the builder's opening block is block 0. The
  // output is opened in binary mode so CRLF reaches the file unchanged.
  TempDir dir;
  packet::Packet p;
  p.messages = {m};
  packet::writeQwk(p, dir.prefix());
  PacketStream stream = openPacketStream(dir.file("MESSAGES.DAT"));
  std::FILE* out = std::fopen(dir.file("out").c_str(), "wb");
  EXPECT_TRUE(writeMessage(1, stream, out));
  std::fclose(out);
  return packet::readFile(dir.file("out"));
}

using TextOutput = SearchTest;

TEST_F(TextOutput, WritesTheLayoutByteForByte) {
  struct Case {
    const char* name;
    packet::Message msg;
    std::string expected;
  };
  // With no text, the header's block count is 1 (the header alone), so only the heading is
  // written.
  packet::Message noText = sample();
  noText.lines.clear();
  // Even without a line end after the last line, the output still closes that line with CRLF.
  packet::Message bareLast = sample();
  bareLast.lastLineEnd = false;
  packet::Message unknownConf = sample();
  unknownConf.conference = 9;
  // The second header byte is the high byte, so 0x20 there makes the value 0x2005 with bit 13 set.
  // Since the shown conference is 5, that bit is dropped before the name lookup.
  packet::Message bit13 = sample();
  bit13.conferenceBytes = {{5, 0x20}};
  // A NUL ends the line: "ab\0cd" prints as "ab" and the "cd" after it is lost.
  packet::Message nulInLine = sample();
  nulInLine.lines = {std::string("ab\0cd", 5), "next"};
  // With no text, only the heading is compared. In it, the Message and Refer values end at the
  // right of their columns instead of starting at the left.
  packet::Message rightJustified = sample();
  rightJustified.rightJustify = true;
  rightJustified.lines = {};
  const Case cases[] = {
      {"sample", sample(), sampleHeading("300 (Three Hundred)") + "first line\r\nsecond\r\n"},
      {"block count 1", noText, sampleHeading("300 (Three Hundred)")},
      {"last line without line end", bareLast, sampleHeading("300 (Three Hundred)") + "first line\r\nsecond\r\n"},
      {"conference not in table", unknownConf, sampleHeading("9 (--?--)") + "first line\r\nsecond\r\n"},
      {"bit 13 conference", bit13, sampleHeading("5 (General Chat)") + "first line\r\nsecond\r\n"},
      {"NUL ends a line", nulInLine, sampleHeading("300 (Three Hundred)") + "ab\r\nnext\r\n"},
      {"right-justified numbers", rightJustified,
       separator + "    To: ABCDEFGHIJKLMNOPQRSTUVWXY Date: 01-15-95 (12:34)\r\n" +
           "  From:  SYSOP                    Message:    1234     Refer:       77\r\n" +
           "  Subj:  Hi there                 Conf: 300 (Three Hundred)\r\n" + rule},
  };
  // Inside a loop that checks all cases, SCOPED_TRACE names the failing case in the report.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(written(c.msg), c.expected);
  }
}

TEST_F(TextOutput, ARightJustifyingBoardsPacketShowsItsMessageNumbers) {
  // Written by BBS software that right-justifies its numbers: message 1 must read "1".
  TempDir dir;
  // The fixture archive is unpacked into the temporary folder so that MESSAGES.DAT can be opened
  // by path.
  packet::unzipTo(PAKSIFT_FIXTURES_DIR "/vision3-bbs/VISION3.QWK", dir.prefix());
  PacketStream stream = openPacketStream(dir.file("MESSAGES.DAT"));
  std::FILE* out = std::fopen(dir.file("out").c_str(), "wb");
  ASSERT_NE(out, nullptr);
  // Alice's message is read at block 3, so SysOp's message fills blocks 1 and 2. Both go, one
  // after the other, into the same output.
  EXPECT_TRUE(writeMessage(1, stream, out));
  EXPECT_TRUE(writeMessage(3, stream, out));
  std::fclose(out);
  const std::string text = packet::readFile(dir.file("out"));
  // The padded numbers are read as 1 and 2 and are shown in the same right-aligned layout as the
  // right-justified case above.
  EXPECT_NE(text.find("  From:  SysOp                    Message:       1     Refer:        0\r\n"),
            std::string::npos) << text;
  EXPECT_NE(text.find("  From:  Alice                    Message:       2     Refer:        0\r\n"),
            std::string::npos) << text;
  EXPECT_NE(text.find("    To:  TestUser                 Date: 03-05-26 (10:00)\r\n"), std::string::npos)
      << text;
}

TEST_F(TextOutput, TextWithoutLineEndsOrWithBlankPaddingOnly) {
  packet::Message m = sample();
  m.lines.clear();
  // Clearing the patches leaves the header exactly as messageHeader lays it out, with block count
  // 1 since there are no lines.
  m.patches = {};
  TempDir dir;
  packet::Packet p;
  p.messages = {m};
  std::string bytes = packet::messagesDat(p);
  // Give the message one text block: blanks and NULs only, then a line of text.
  struct Case { std::string block; std::string lines; };
  // Each block is 128 bytes. Blanks and NULs only give no line. A word followed by blanks gives
  // one line with the blanks dropped. In the third case, the line-end byte splits "one" from
  // "two", and the blanks after "two" are dropped.
  const Case cases[] = {
      {std::string(100, ' ') + std::string(28, '\0'), ""},
      {"word" + std::string(124, ' '), "word\r\n"},
      {"one\xE3" "two  " + std::string(119, ' '), "one\r\ntwo\r\n"},
  };
  for (const Case& c : cases) {
    std::string file = bytes;
    // The first header starts after the 128-byte opening block. Its six bytes at offset 116 become
    // the block count "2": the header plus the one block appended next.
    file.replace(128 + 116, 6, "2     ");
    file += c.block;
    packet::writeFile(dir.file("MESSAGES.DAT"), file);
    PacketStream stream = openPacketStream(dir.file("MESSAGES.DAT"));
    std::FILE* out = std::fopen(dir.file("out").c_str(), "wb");
    // The return value is not checked; only the bytes written are compared.
    writeMessage(1, stream, out);
    std::fclose(out);
    EXPECT_EQ(packet::readFile(dir.file("out")), sampleHeading("300 (Three Hundred)") + c.lines);
  }
}

struct SaveRun : SearchTest {
  TempDir dir;
  packet::Packet p;
  void SetUp() override {
    SearchTest::SetUp();
    // Only b has a different sender, so a and c match. Since c's text differs from a's, a wrong
    // order or a repeated message would change the output.
    packet::Message a = sample(), b = sample(), c = sample();
    b.from = "JONES";
    c.lines = {"third"};
    p.messages = {a, b, c};
    packet::writeQwk(p, dir.prefix());
    batchMode = 1;
    bypassUnpack = 1;
    // writeQwk has already put the packet as plain files into the folder that workDirPrefix names,
    // and inputPacket names MESSAGES.DAT there.
    workDirPrefix = dir.prefix();
    inputPacket = "MESSAGES.DAT";
    // The lower-case "sysop" still matches "SYSOP", as the expected saves of messages 0 and 2
    // show.
    searchSettings.searchString1 = "sysop";
    searchSettings.searchField1 = FieldFrom;
  }
  std::string scan() {
    // CaptureStdout holds everything scanPacket prints, so a test can compare the whole
    // transcript.
    testing::internal::CaptureStdout();
    scanPacket();
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(SaveRun, NewAndAppendFiles) {
  const std::string path = dir.file("out.txt");
  searchSettings.outputFile = path;
  // The expected file is the two matching messages one after the other, each exactly as
  // writeMessage writes it alone.
  const std::string both = written(p.messages[0]) + written(p.messages[2]);
  struct Case { int method; std::string before; std::string after; };
  // New replaces the old contents. Append adds straight after an old last line that has no line
  // end, inserting none. Appending to an empty file gives just the messages.
  const Case cases[] = {
      {OutputAsciiNew, "old contents", both},
      {OutputAsciiAppend, "old line without end", "old line without end" + both},
      {OutputAsciiAppend, "", both},
  };
  for (const Case& c : cases) {
    packet::writeFile(path, c.before);
    searchSettings.outputMethod = static_cast<std::int16_t>(c.method);
    EXPECT_EQ(scan(), "\t\tScanning...\n\t\tSaving...\n\t\tMessage: Marked messages saved.\n");
    EXPECT_EQ(packet::readFile(path), c.after);
  }
}

TEST_F(SaveRun, OnlyMarkedMessagesAreWritten) {
  MatchList list;
  // There is one display line per header block. All of them are made from the first message's
  // header, so which messages get saved depends on list.blocks and on the first character of each
  // line, which is blanked below to unmark.
  for (std::uint32_t block : packet::headerBlocks(p)) {
    list.blocks.push_back(block);
    list.lines.push_back(makeDisplayLine(packet::messageHeader(p.messages[0], 1)));
  }
  // Blanking the first character unmarks the second message, so only the first and third are
  // saved.
  list.lines[1][0] = ' ';
  searchSettings.outputFile = dir.file("marked.txt");
  PacketStream stream = openPacketStream(dir.file("MESSAGES.DAT"));
  testing::internal::CaptureStdout();
  saveMarkedMessages(list, stream, false);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(packet::readFile(dir.file("marked.txt")), written(p.messages[0]) + written(p.messages[2]));
  // With nothing marked, the save still reports success and leaves the file empty, replacing what
  // the previous save wrote.
  list.lines[0][0] = list.lines[2][0] = ' ';
  testing::internal::CaptureStdout();
  saveMarkedMessages(list, stream, false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\t\tSaving...\n\t\tMessage: Marked messages saved.\n");
  EXPECT_EQ(packet::readFile(dir.file("marked.txt")), "");
}

TEST_F(SaveRun, FailuresAreReported) {
  searchSettings.outputMethod = OutputAsciiNew;
  struct Case { std::string file; std::string transcript; };
  const Case cases[] = {
      {dir.file("missing/out.txt"),
       "\t\tScanning...\n\t\tSaving...\n\t\tNastygram: Unable to open that file!\n"},
      {"/dev/full", "\t\tScanning...\n\t\tSaving...\n\t\tNastygram: Error writing output file!\n"},
  };
  for (const Case& c : cases) {
    searchSettings.outputFile = c.file;
    EXPECT_EQ(scan(), c.transcript);
  }
}

// A save that fails part way (the file size limit standing in for a full disk) leaves
// the file as it was: a new one is not there, an old one keeps its contents, an appended
// one loses only what this save added; nothing else is left in the folder.
TEST_F(SaveRun, AFailedSaveLeavesTheFileAsItWas) {
  namespace fs = std::filesystem;
  const std::string path = dir.file("out.txt");
  // Lists the sorted file names in the folder. Comparing the list before and after a save catches
  // any leftover partial or temporary file.
  const auto names = [&] {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir.path)) found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  };
  struct Case {
    const char* what;
    int method;
    std::optional<std::string> before;
  };
  const Case cases[] = {
      {"a new file", OutputAsciiNew, std::nullopt},
      {"a new file over an old one", OutputAsciiNew, "old contents"},
      {"an appended file", OutputAsciiAppend, "old line without end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no output file, then writes the old contents when the case has some.
    fs::remove(path);
    if (c.before) packet::writeFile(path, *c.before);
    const std::vector<std::string> namesBefore = names();
    searchSettings.outputMethod = static_cast<std::int16_t>(c.method);
    searchSettings.outputFile = path;
    std::string transcript;
    {
      FileSizeLimit limit(200);  // less than one message as written
      // The inner braces end the size limit before the checks read files back.
      transcript = scan();
    }
    EXPECT_EQ(transcript, "\t\tScanning...\n\t\tSaving...\n\t\tNastygram: Error writing output file!\n");
    if (c.before)
      EXPECT_EQ(packet::readFile(path), *c.before);
    else
      EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(names(), namesBefore);
  }
}

TEST_F(SaveRun, PrinterOutput) {
  searchSettings.outputMethod = OutputPrinter;
  const std::string printer = dir.file("printer.out");
  // PAKSIFT_PRINTER names the file that printer output goes to, and setenv replaces any value
  // already set.
  setenv("PAKSIFT_PRINTER", printer.c_str(), 1);
  EXPECT_EQ(scan(), "\t\tScanning...\n\t\tPrinting...\n\t\tMessage: Marked messages printed.\n");
  EXPECT_EQ(packet::readFile(printer), written(p.messages[0]) + written(p.messages[2]));
  setenv("PAKSIFT_PRINTER", dir.file("missing/printer").c_str(), 1);
  // When the printer cannot be opened, the "Printing..." line never appears, only the failure
  // message.
  EXPECT_EQ(scan(), "\t\tScanning...\n\t\tNastygram: The printer is not responding!\n");
  // The variable is removed so later tests do not inherit it.
  unsetenv("PAKSIFT_PRINTER");
}

}  // namespace
