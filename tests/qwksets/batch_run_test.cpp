// The unattended run, as a user starts it: paksift /q=PACKET in a directory holding a
// zipped packet, with PAKSIFT.SET next to the executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "batch_sandbox.h"

using namespace paksift::qwk;
using namespace paksift::state;

using namespace batch_sandbox;

// A full run over a zipped QWK with four sets, one per outcome: an ASCII file, a new conference, a
// filter, and a set that matches nothing.
TEST(BatchRun, RunsEverySetAgainstAZippedPacketAndRepacksIt) {
  Sandbox box;
  box.writeZippedQwk(samplePacket(), "X.QWK");
  box.writeSets({
      {.description = "Smith to file", .string1 = "smith", .field1 = FieldFrom,
       .output = OutputAsciiNew, .outputFile = "OUT.TXT"},
      {.description = "Sales conference", .string1 = "sale", .field1 = FieldSubject,
       .output = OutputNewConference, .conferenceName = "Sales"},
      {.description = "Filter Bob", .string1 = "BOB", .field1 = FieldFrom, .filter = 1},
      {.description = "Nothing here", .string1 = "zebra"},
  });
  // Only /q=X.QWK is passed; the sets come from PAKSIFT.SET in the program's directory.
  auto run = box.run({"/q=X.QWK"});
  // The transcript is compared whole. It runs: unarchive; for each set, its description, Scanning
  // and the set's own steps; then archive and clean the work directory.
  EXPECT_EQ(run.output, transcriptHead("X.QWK") +
                            "\t\tUnarchiving file...\n" +
                            descriptionLine("Smith to file") +
                            "\t\tScanning...\n\t\tSaving...\n"
                            "\t\tMessage: Marked messages saved.\n" +
                            descriptionLine("Sales conference") +
                            "\t\tScanning...\n\t\tWorking...\n"
                            "\t\tMessage: Conference Created.\n" +
                            descriptionLine("Filter Bob") +
                            "\t\tScanning...\n\t\tFiltering...\n"
                            "\t\tMessage: Messages Filtered.\n" +
                            descriptionLine("Nothing here") +
                            "\t\tScanning...\n\t\tNastygram: No matches found!!\n"
                            "\t\tArchiving file...\n"
                            "\t\tCleaning Work DIR...\n");
  EXPECT_EQ(run.exitStatus, 0);  // a set that matched nothing did not fail
  // The work directory is gone after a clean run.
  EXPECT_FALSE(fs::exists(box.work + "scanwork"));

  // The text output holds the two Smith messages, in file order.
  std::string out = packet::readFile(box.work + "OUT.TXT");
  // Each message in the text output opens with a CRLF-ended line of '<', 77 '=' and '>', and the
  // file begins with one.
  const std::string separator = "<" + std::string(77, '=') + ">\r\n";
  ASSERT_EQ(out.find(separator), 0u);
  EXPECT_EQ(headerOfOutput(out, separator.size()),
            "    To:  ALL" + std::string(21, ' ') + " Date: 01-15-95 (12:34)");
  // A second separator exists and no third, so exactly two messages were written, the second
  // mentioning Ann Smithers.
  std::size_t second = out.find(separator, 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(out.find("Ann Smithers", second), std::string::npos);
  EXPECT_EQ(out.find(separator, second + 1), std::string::npos);
  // The message's conference is shown by number together with its name.
  EXPECT_NE(out.find("Conf: 2 (Trading Post)\r\n"), std::string::npos);
  EXPECT_NE(out.find("Blue car, low miles.\r\nCall me.\r\n"), std::string::npos);

  // The re-packed packet holds the new conference, its index and the filtered message.
  TempDir unpackedDir;
  std::string dir = box.unpacked("X.QWK", unpackedDir);
  std::string control = packet::readFile(dir + "CONTROL.DAT");
  // CONTROL.DAT's conference list gains 3, Sales, after the sample's conferences 0 to 2, and
  // before the HELLO line that follows the list.
  EXPECT_NE(control.find("\r\n3\r\n0\r\nMain Board\r\n1\r\nChat\r\n2\r\nTrading Post\r\n3\r\nSales\r\nHELLO\r\n"),
            std::string::npos)
      << control;
  auto blocks = packet::headerBlocks(samplePacket());
  std::string ndx = packet::readFile(dir + "003.NDX");
  // Two records of five bytes each.
  ASSERT_EQ(ndx.size(), 10u);  // "Car for sale" and "Re: Car for sale"
  auto first = toMbfSingle(blocks[0] + 1);
  auto third = toMbfSingle(blocks[2] + 1);
  // Each NDX record is toMbfSingle of the header's block index plus one, followed by the
  // conference byte 3. blocks[0] and blocks[2] are the first and third sample messages.
  EXPECT_EQ(ndx, std::string(first.begin(), first.end()) + '\x03' +
                     std::string(third.begin(), third.end()) + '\x03');
  std::string messages = packet::readFile(dir + "MESSAGES.DAT");
  // Byte offset of the header of the message the Bob filter hit.
  std::size_t bob = std::size_t(blocks[3]) * blockSize;
  // Filtering overwrites the sender with a fixed name padded to 25 characters, and the first text
  // block with a notice ending in 0xE3.
  EXPECT_EQ(messages.substr(bob + hdr::from, 25), "<A Nitwit!>" + std::string(14, ' '));
  EXPECT_EQ(messages.substr(bob + blockSize, 43), "This message has been filtered by Paksift!\xE3");
  // The file keeps its size because filtering rewrites blocks in place.
  EXPECT_EQ(messages.size(), packet::messagesDat(samplePacket()).size());
}

TEST(BatchRun, BypassWorksOnTheDirectoryInPlace) {
  Sandbox box;
  std::string dir = box.root.subdir("unpacked");
  packet::writeQwk(samplePacket(), dir);
  box.writeSets({{.description = "Filter Mary", .string1 = "mary", .field1 = FieldFrom, .filter = 1}});
  // /b= names an already unpacked directory, given without its trailing slash. So no unarchive or
  // archive step appears in the transcript.
  auto run = box.run({"/b=" + dir.substr(0, dir.size() - 1), "/q"});
  EXPECT_EQ(run.output, transcriptHead("MESSAGES.DAT") + descriptionLine("Filter Mary") +
                            "\t\tScanning...\n\t\tFiltering...\n"
                            "\t\tMessage: Messages Filtered.\n");
  std::string messages = packet::readFile(dir + "MESSAGES.DAT");
  auto blocks = packet::headerBlocks(samplePacket());
  // Mary's message, at blocks[1], was changed in the directory itself.
  EXPECT_EQ(messages.substr(std::size_t(blocks[1]) * blockSize + hdr::from, 11), "<A Nitwit!>");
}

TEST(BatchRun, ReplyPacketsLoadTheReplyFileOfTheirKind) {
  Sandbox box;
  packet::Packet p = samplePacket();
  {
    TempDir staging;
    // A reply packet is built in a staging directory, then zipped into the work directory as
    // DEMO.REP.
    packet::writeRep(p, staging.prefix());
    packet::zipDirectory(staging.prefix(), box.work + "DEMO.REP");
  }
  // kind = PacketRep makes this set work on the packet's .MSG reply file.
  box.writeSets({{.description = "Kill Bob", .string1 = "bob", .field1 = FieldFrom,
                  .kind = PacketRep, .filter = 1}});
  auto run = box.run({"/q=DEMO.REP"});
  EXPECT_EQ(run.output, transcriptHead("DEMO.REP") + "\t\tUnarchiving file...\n" +
                            descriptionLine("Kill Bob") +
                            "\t\tScanning...\n\t\tFiltering...\n"
                            "\t\tMessage: Messages Filtered.\n"
                            "\t\tArchiving file...\n\t\tCleaning Work DIR...\n");
  TempDir unpackedDir;
  std::string dir = box.unpacked("DEMO.REP", unpackedDir);
  std::string replies = packet::readFile(dir + "DEMO.MSG");
  auto blocks = packet::headerBlocks(p);
  // The filtered sender appears in DEMO.MSG at the header of the fourth message.
  EXPECT_EQ(replies.substr(std::size_t(blocks[3]) * blockSize + hdr::from, 11), "<A Nitwit!>");
}

TEST(BatchRun, FailuresEndTheRunWithTheirMessage) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool writePacket, writeSets;
    std::string expectedTail;
    // When present, these bytes replace PAKSIFT.SET, giving an empty file and one cut short inside
    // its first set.
    std::optional<std::string> setFileBytes = std::nullopt;  // PAKSIFT.SET as it stands
  };
  const Case cases[] = {
      {"no packet given", {"/q"}, false, true,
       "\t\tNastygram: You must define an input packet!\n"},
      {"no set file", {"/q=X.QWK"}, true, false,
       "\t\tNastygram: There are no QwkSets defined!\n"},
      {"an empty set file", {"/q=X.QWK"}, true, false,
       "\t\tNastygram: There are no QwkSets defined!\n", ""},
      {"a set file cut short in its first set", {"/q=X.QWK"}, true, false,
       "\t\tNastygram: There are no QwkSets defined!\n", std::string(200, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    if (c.writePacket) box.writeZippedQwk(samplePacket(), "X.QWK");
    if (c.writeSets) box.writeSets({{.description = "any", .string1 = "a"}});
    if (c.setFileBytes) packet::writeFile(box.bin + "PAKSIFT.SET", *c.setFileBytes);
    auto run = box.run(c.args);
    // The packet name is whatever follows "/q="; a bare /q gives an empty name in the transcript
    // head.
    std::string packetName = c.args[0].size() > 3 ? c.args[0].substr(3) : "";
    EXPECT_EQ(run.output, transcriptHead(packetName) + c.expectedTail);
    // Each of these failures ends the run with status 2.
    EXPECT_EQ(run.exitStatus, 2);
  }
}

TEST(BatchRun, AFailingUnarchiverStopsBeforeTheFirstSetAndKeepsThePacket) {
  Sandbox box;
  // Plain text under a packet name, so the unarchiver fails on it.
  packet::writeFile(box.work + "X.QWK", "this is not an archive");
  box.writeSets({{.description = "any", .string1 = "a", .filter = 1}});
  auto run = box.run({"/q=X.QWK"});
  // Only the start is compared, because the error code after "Unarchiver Error " is not fixed by
  // this test.
  const std::string head = transcriptHead("X.QWK") + "\t\tUnarchiving file...\n\t\tNastygram: Unarchiver Error ";
  ASSERT_EQ(run.output.substr(0, head.size()), head) << run.output;
  EXPECT_EQ(run.output.find("Qwkset Description"), std::string::npos);
  // The unarchiver's own last line follows in the transcript.
  EXPECT_TRUE(run.output.ends_with("!\n\t\tpkunzip: X.QWK: Unrecognized archive format\n"
                                   "\t\tCleaning Work DIR...\n"))
      << run.output;
  // The packet keeps its bytes and the work directory is removed.
  EXPECT_EQ(packet::readFile(box.work + "X.QWK"), "this is not an archive");
  EXPECT_FALSE(fs::exists(box.work + "scanwork"));
  EXPECT_EQ(run.exitStatus, 2);
}

TEST(BatchRun, OnlyCompleteSetsRunAndNewOutputsReplaceAppendsAccumulate) {
  Sandbox box;
  box.writeZippedQwk(samplePacket(), "X.QWK");
  // Each output file is named by two sets. The 100 bytes after the four complete sets form an
  // incomplete fifth one, which must not run.
  box.writeSets({{.description = "new 1", .string1 = "modem", .output = OutputAsciiNew, .outputFile = "NEW.TXT"},
                 {.description = "new 2", .string1 = "hello", .output = OutputAsciiNew, .outputFile = "NEW.TXT"},
                 {.description = "app 1", .string1 = "modem", .output = OutputAsciiAppend, .outputFile = "APP.TXT"},
                 {.description = "app 2", .string1 = "hello", .output = OutputAsciiAppend, .outputFile = "APP.TXT"}},
                std::string(100, 'x'));
  auto run = box.run({"/q=X.QWK"});
  std::size_t descriptions = 0;
  for (std::size_t at = 0; (at = run.output.find("Qwkset Description", at)) != std::string::npos; ++at)
    ++descriptions;
  // Four descriptions: the incomplete trailing set was skipped.
  EXPECT_EQ(descriptions, 4u);
  std::string fresh = packet::readFile(box.work + "NEW.TXT");
  // OutputAsciiNew starts the file afresh, so only the second set's message is left, not the first
  // set's modem message.
  EXPECT_EQ(fresh.find("Modems"), std::string::npos);
  EXPECT_NE(fresh.find("Hello all"), std::string::npos);
  std::string appended = packet::readFile(box.work + "APP.TXT");
  // OutputAsciiAppend keeps both sets' messages in APP.TXT.
  EXPECT_NE(appended.find("Modems"), std::string::npos);
  EXPECT_NE(appended.find("Hello all"), std::string::npos);
  // Nothing changed the packet, so it is not packed again.
  EXPECT_EQ(run.output.find("Archiving file"), std::string::npos);
}


TEST(BatchRun, ExitStatusTellsWhetherEverythingWentWell) {
  struct Case {
    const char* what;
    std::vector<SetDefinition> sets;
    int status;
  };
  // 0 when every set ran, even with no match. 3 when a set lacks a search string, or when its
  // output cannot be written.
  const Case cases[] = {
      {"a set matched nothing", {{.description = "none", .string1 = "zebra"}}, 0},
      {"a set without a search string", {{.description = "empty"}, filterMary}, 3},
      {"a set's output cannot be written",
       {{.description = "to nowhere", .string1 = "bob", .output = OutputAsciiNew,
         .outputFile = "/nonexistent/dir/OUT.TXT"}},
       3},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.writeZippedQwk(samplePacket(), "X.QWK");
    box.writeSets(c.sets);
    auto run = box.run({"/q=X.QWK"});
    EXPECT_EQ(run.exitStatus, c.status) << c.what << "\n" << run.output;
  }
}

TEST(BatchRun, PacketNamesThatLookLikeOptionsAreUnpackedAndPackedBack) {
  // Names beginning with '-', and "--" itself, must reach the archivers as file names, not as
  // options.
  for (const char* name : {"-x.qwk", "-e.qwk", "--"}) {
    Sandbox box;
    box.writeZippedQwk(samplePacket(), name);
    box.writeSets({filterMary});
    auto run = box.run({std::string("/q=") + name});
    EXPECT_EQ(run.output, transcriptHead(name) + "\t\tUnarchiving file...\n" + descriptionLine("Filter Mary") +
                              "\t\tScanning...\n\t\tFiltering...\n\t\tMessage: Messages Filtered.\n"
                              "\t\tArchiving file...\n\t\tCleaning Work DIR...\n")
        << name;
    EXPECT_EQ(run.exitStatus, 0) << name;
    TempDir unpackedDir;
    EXPECT_TRUE(maryFiltered(box.unpacked(name, unpackedDir))) << name;
  }
}

// A packet the changes cannot be written into: the run says so, the packet stays as it
// was, and the changed files wait in ./scanwork-kept1 (a later run leaves them there).
TEST(BatchRun, AChangedPacketThatCannotBeWrittenBackKeepsTheChanges) {
  struct Case {
    const char* what;
    std::function<void(Sandbox&)> prepare;
    std::string archiverSays;  // the archiver's last line, in the transcript
  };
  // Two ways writing back can fail: the packet is read-only, or pkzip is replaced by a script that
  // exits with 4.
  const Case cases[] = {
      {"read-only packet", [](Sandbox& box) { fs::permissions(box.work + "X.QWK", fs::perms(0444)); },
       "\t\tpkzip: X.QWK: Permission denied\n"},
      {"archiver failing (as on a full disk)", [](Sandbox& box) {
         fs::remove(box.bin + "pkzip");
         packet::writeFile(box.bin + "pkzip", "#!/bin/sh\necho 'disk full' >&2\nexit 4\n");
         fs::permissions(box.bin + "pkzip", fs::perms(0755));
       }, "\t\tdisk full\n"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.writeZippedQwk(samplePacket(), "X.QWK");
    box.writeSets({filterMary});
    c.prepare(box);
    const std::string before = packet::readFile(box.work + "X.QWK");
    auto run = box.run({"/q=X.QWK"});
    // Both cases end with status 4.
    EXPECT_EQ(run.exitStatus, 4) << c.what;
    // The archiver's exit code and its last line are reported, then the directory where the
    // changed files were moved.
    EXPECT_TRUE(run.output.ends_with("\t\tArchiving file...\n\t\tNastygram: Archiver Error 4!\n" +
                                     c.archiverSays + "\t\tNastygram: Changes kept in ./scanwork-kept1\n"))
        << c.what << run.output;
    // The packet on disk keeps the bytes it had before the run.
    EXPECT_EQ(packet::readFile(box.work + "X.QWK"), before) << c.what;
    EXPECT_FALSE(fs::exists(box.work + "scanwork")) << c.what;
    EXPECT_TRUE(maryFiltered(box.work + "scanwork-kept1/")) << c.what;

    // Once the packet can be written again, a new run works and leaves the kept files.
    fs::permissions(box.work + "X.QWK", fs::perms(0644));
    // Puts back the pkzip built with the tests, undoing the second case's script.
    fs::copy_file(builtProgram("pkzip"), box.bin + "pkzip", fs::copy_options::overwrite_existing);
    auto again = box.run({"/q=X.QWK"});
    EXPECT_EQ(again.exitStatus, 0) << c.what << again.output;
    // The files kept by the failed run are still there after the successful one.
    EXPECT_TRUE(maryFiltered(box.work + "scanwork-kept1/")) << c.what;
  }
}

TEST(BatchRun, ALinkedPacketIsReplacedAtItsTarget) {
  Sandbox box;
  std::string store = box.root.subdir("store");
  box.writeZippedQwk(samplePacket(), "X.QWK");
  fs::rename(box.work + "X.QWK", store + "X.QWK");
  // LINK.QWK is a relative link into the store directory.
  fs::create_symlink("../store/X.QWK", box.work + "LINK.QWK");
  box.writeSets({filterMary});
  auto run = box.run({"/q=LINK.QWK"});
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  // The link stays a link with its target unchanged; the file it points to gets the repacked
  // packet.
  EXPECT_TRUE(fs::is_symlink(box.work + "LINK.QWK"));
  EXPECT_EQ(fs::read_symlink(box.work + "LINK.QWK"), "../store/X.QWK");
  TempDir unpackedDir;
  packet::unzipTo(store + "X.QWK", unpackedDir.prefix());
  EXPECT_TRUE(maryFiltered(unpackedDir.prefix()));
}

// Links planted in the work directory's place: nothing they lead to is deleted or
// written.
TEST(BatchRun, TheWorkDirectoryIsNeverFollowedThroughALink) {
  struct Case {
    const char* what;
    std::function<void(Sandbox&, const std::string& elsewhere)> plant;
    int status;
  };
  // A scanwork that is itself a link is refused with status 2. A link inside a real scanwork still
  // lets the run finish with 0. In both cases the linked file keeps its content.
  const Case cases[] = {
      {"./scanwork a link to a directory",
       [](Sandbox& box, const std::string& elsewhere) { fs::create_directory_symlink(elsewhere, box.work + "scanwork"); },
       2},
      {"the marker a link to a file",
       [](Sandbox& box, const std::string& elsewhere) {
         fs::create_directory(box.work + "scanwork");
         fs::create_symlink(elsewhere + "PRECIOUS.TXT", box.work + "scanwork/zzzzzzz.zzz");
       },
       0},
  };
  for (const Case& c : cases) {
    Sandbox box;
    std::string elsewhere = box.root.subdir("elsewhere");
    packet::writeFile(elsewhere + "PRECIOUS.TXT", "keep me");
    box.writeZippedQwk(samplePacket(), "X.QWK");
    box.writeSets({filterMary});
    c.plant(box, elsewhere);
    auto run = box.run({"/q=X.QWK"});
    EXPECT_EQ(run.exitStatus, c.status) << c.what << run.output;
    EXPECT_EQ(packet::readFile(elsewhere + "PRECIOUS.TXT"), "keep me") << c.what;
    // Only the refused case prints the notice and leaves the link where it was.
    if (c.status != 0) {
      EXPECT_NE(run.output.find("Nastygram: ./scanwork is not a directory; nothing was deleted\n"),
                std::string::npos)
          << c.what << run.output;
      EXPECT_TRUE(fs::is_symlink(box.work + "scanwork")) << c.what;
    }
  }
}
