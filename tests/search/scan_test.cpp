/*
 * Drives the packet scan end to end in unattended mode. Each test writes a QWK or reply packet
 * into a temporary directory, sets the global search settings and calls scanPacket with unpacking
 * bypassed. It then compares either the captured stdout transcript or the returned ScanOutcome.
 * scanPacket takes no arguments and is steered by globals such as batchMode, workDirPrefix,
 * inputPacket, searchSettings, conferenceTable and freeMemoryOverride, so cases inside one test
 * reset or overwrite what they need before each call. collectMatches, queryFor and
 * matchCapacityFor are also checked directly, against packets built by the support helpers.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kit/keys.h"
#include "kit/terminal.h"
#include "kit/video.h"
#include "kit/window.h"
#include "paksift/search/collect_matches.h"
#include "paksift/search/scan.h"
#include "search_fixture.h"
#include "support/packet_builder.h"
#include "support/temp_dir.h"

using namespace common;
using namespace paksift::engine;
using namespace paksift::packets;
using namespace paksift::qwk;
using namespace paksift::search;
using namespace paksift::state;

namespace {

using packet::messageFrom;

// A batch scan of the packet in a directory (bypassed unpacking); returns the transcript.
std::string batchScan(const std::string& dirPrefix) {
  // bypassUnpack skips unpacking, so MESSAGES.DAT must already sit under workDirPrefix when the
  // scan starts.
  batchMode = 1;
  bypassUnpack = 1;
  workDirPrefix = dirPrefix;
  inputPacket = "MESSAGES.DAT";
  // Everything printed between these two calls becomes the returned transcript. The globals set
  // above persist after return, so later scans in the same test reuse them unless a test changes
  // them.
  testing::internal::CaptureStdout();
  scanPacket();
  return testing::internal::GetCapturedStdout();
}
std::string batchScan(const TempDir& dir) { return batchScan(dir.prefix()); }

// Sets only the first search string and its field; the second string, negation mode and logic keep
// whatever the settings already hold.
void searchFrom(std::string_view who) {
  searchSettings.searchString1 = std::string(who);
  searchSettings.searchField1 = FieldFrom;
}

using Scan = SearchTest;

// In screen output mode, a batch scan that finds matches prints only the scanning line, while
// finding none adds the no-matches notice.
TEST_F(Scan, TranscriptsOfTheScan) {
  struct Case {
    const char* name;
    std::vector<packet::Message> messages;
    std::string search;
    int outputMethod;
    std::string transcript;
  };
  packet::Message zeroFirst = messageFrom("SMITH");
  // A block count of zero in the first header ends the scan there, so the SMITH message after it
  // is never reached and the case expects the no-matches notice.
  zeroFirst.blockCountField = "     0";
  // An empty message list gives the same notice as a packet whose messages don't match.
  const Case cases[] = {
      {"screen set scans only", {messageFrom("SMITH"), messageFrom("JONES")}, "smith", OutputScreen,
       "\t\tScanning...\n"},
      {"no match", {messageFrom("SMITH")}, "jones", OutputScreen,
       "\t\tScanning...\n\t\tNastygram: No matches found!!\n"},
      {"first block count 0", {zeroFirst, messageFrom("SMITH")}, "smith", OutputScreen,
       "\t\tScanning...\n\t\tNastygram: No matches found!!\n"},
      {"only block 0", {}, "smith", OutputScreen, "\t\tScanning...\n\t\tNastygram: No matches found!!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    packet::Packet p;
    p.messages = c.messages;
    packet::writeQwk(p, dir.prefix());
    // Settings are reset per case, because one fixture set-up serves the whole loop and the
    // previous case's search would otherwise carry over.
    resetSearchSettings();
    searchFrom(c.search);
    searchSettings.outputMethod = static_cast<std::int16_t>(c.outputMethod);
    EXPECT_EQ(batchScan(dir), c.transcript);
  }
}

TEST_F(Scan, RefusesWithoutPacketStringOrFile) {
  TempDir dir;
  searchFrom("x");
  // The directory is empty but the search string and packet name are set, so the scan starts and
  // only then fails to find the message file.
  EXPECT_EQ(batchScan(dir), "\t\tScanning...\n\t\tNastygram: Couldn't Find MESSAGES.DAT File!\n");
  searchSettings.searchString1.clear();
  // With no search string, the refusal comes before the scanning line is printed, so this check
  // precedes the file lookup.
  EXPECT_EQ(batchScan(dir), "\t\tNastygram: You must define a search string!\n");
  searchFrom("x");
  // batchScan would set inputPacket again, so the missing-packet case calls scanPacket directly
  // after clearing it.
  batchMode = 1;
  inputPacket.clear();
  testing::internal::CaptureStdout();
  scanPacket();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\t\tNastygram: You must define an input packet!\n");
  // In reply mode the file is looked up by the conference table's packet id. No such file is in
  // the empty directory, which gives the reply-specific notice instead of the MESSAGES.DAT one.
  searchSettings.packetKind = PacketRep;
  conferenceTable.packetId = "TESTBBS";
  EXPECT_EQ(batchScan(dir), "\t\tScanning...\n\t\tNastygram: No Replies Found in this QWK packet!\n");
}

// What each scan came to is returned, failures apart from notices; the unattended run's
// status is decided from it.
TEST_F(Scan, ReturnsWhatItCameTo) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> setUp;
    ScanOutcome outcome;
    bool failed;
  };
  // Writes two SMITH messages and one JONES and searches for smith; most cases start from this and
  // then undo or change one precondition.
  const auto smiths = [](const TempDir& dir) {
    packet::Packet p;
    p.messages = {messageFrom("SMITH"), messageFrom("SMITH"), messageFrom("JONES")};
    packet::writeQwk(p, dir.prefix());
    searchFrom("smith");
  };
  // The two memory cases sit at the edge of matchCapacityFor. 20080 bytes allows one match, so the
  // second SMITH fills the list, and the scan ends MemoryFull while still producing output. 20079
  // allows none and ends OutOfMemory with no output result at all.
  const Case cases[] = {
      {"no input packet", [&](const TempDir& d) { smiths(d); inputPacket.clear(); },
       {ScanStatus::NoInputPacket}, true},
      {"no search string", [&](const TempDir& d) { smiths(d); searchSettings.searchString1.clear(); },
       {ScanStatus::NoSearchString}, true},
      {"no MESSAGES.DAT", [](const TempDir&) { searchFrom("smith"); }, {ScanStatus::NoMessageFile}, true},
      {"reply packet without replies",
       [](const TempDir&) {
         searchFrom("smith");
         // No NONE reply file is written, so the reply scan finds nothing to read; this outcome is
         // not counted as a failure.
         searchSettings.packetKind = PacketRep;
         conferenceTable.packetId = "NONE";
       },
       {ScanStatus::NothingToScan}, false},
      {"nothing matched", [&](const TempDir& d) { smiths(d); searchFrom("brown"); }, {ScanStatus::NothingMatched},
       false},
      {"screen", smiths, {ScanStatus::Done, OutputOutcome::Done}, false},
      {"saved", [&](const TempDir& d) {
         smiths(d);
         searchSettings.outputMethod = OutputAsciiNew;
         searchSettings.outputFile = d.file("OUT.TXT");
       },
       {ScanStatus::Done, OutputOutcome::Done}, false},
      {"save failed", [&](const TempDir& d) {
         smiths(d);
         searchSettings.outputMethod = OutputAsciiNew;
         // The parent directory does not exist, so writing the output fails. The scan status stays
         // Done, and only the output part marks the outcome failed.
         searchSettings.outputFile = d.file("no-such-directory/OUT.TXT");
       },
       {ScanStatus::Done, OutputOutcome::Failed}, true},
      {"filtered", [&](const TempDir& d) { smiths(d); searchSettings.filterMode = 1; },
       {ScanStatus::Done, OutputOutcome::Done}, false},
      {"memory full", [&](const TempDir& d) { smiths(d); freeMemoryOverride = 20000 + 80; },
       {ScanStatus::MemoryFull, OutputOutcome::Done}, true},
      {"out of memory", [&](const TempDir& d) { smiths(d); freeMemoryOverride = 20079; },
       {ScanStatus::OutOfMemory}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Everything is reset in each case because the setUp functions change different globals, and
    // the outcome depends on all of them.
    resetProgramState();
    resetSearchSettings();
    freeMemoryOverride.reset();
    // These lines repeat batchScan's set-up by hand because batchScan discards the ScanOutcome
    // that this test checks.
    batchMode = 1;
    bypassUnpack = 1;
    workDirPrefix = dir.prefix();
    inputPacket = "MESSAGES.DAT";
    c.setUp(dir);
    testing::internal::CaptureStdout();
    const ScanOutcome outcome = scanPacket();
    // The captured text is drained and ignored so the capture does not stay open into the next
    // case.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(outcome.status, c.outcome.status);
    EXPECT_EQ(outcome.output, c.outcome.output);
    EXPECT_EQ(outcome.failed(), c.failed);
  }
}

TEST_F(Scan, CollectsHeaderIndexesAndDisplayLines) {
  TempDir dir;
  packet::Packet p;
  // 300 lines of 70 characters make the third message span many 128-byte blocks, and the needle is
  // placed after all of them.
  packet::Message longOne = messageFrom("SMITH", std::vector<std::string>(300, std::string(70, 'w')));
  longOne.lines.push_back("needle at the end");
  p.messages = {messageFrom("SMITH"), messageFrom("JONES"), longOne, messageFrom("Smith junior")};
  packet::writeQwk(p, dir.prefix());
  // Each entry is the block index where a message's header starts, so consecutive differences give
  // a message's length in blocks.
  const std::vector<std::uint32_t> headers = packet::headerBlocks(p);
  ASSERT_GT(headers[3] - headers[2], 109u);  // longer than the old 14000-byte buffer

  searchFrom("smith");
  MatchList list;
  // With true, display lines are collected alongside block indexes; with false the lines stay
  // empty, as the body search below shows.
  EXPECT_EQ(collectMatches(dir.file("MESSAGES.DAT"), list, true), ScanEnd::FileEnd);
  // smith matches SMITH, the long SMITH message and "Smith junior", so under the settings left by
  // the reset the From match ignores case and accepts a prefix.
  EXPECT_EQ(list.blocks, (std::vector<std::uint32_t>{headers[0], headers[2], headers[3]}));
  ASSERT_EQ(list.lines.size(), 3u);
  // The expected display line is the byte in the literal and a space, followed by 73 bytes copied
  // from the rebuilt header starting at offset 21.
  MessageHeader h = packet::messageHeader(p.messages[3], 2);
  std::string expected = "\xFB ";
  expected.append(reinterpret_cast<const char*>(h.data()) + 21, 73);
  EXPECT_EQ(std::string(list.lines[2].data()), expected);

  // The end of the long text is searched too.
  searchSettings.searchString1 = "NEEDLE AT";
  searchSettings.searchField1 = FieldMessageBody;
  MatchList body;
  collectMatches(dir.file("MESSAGES.DAT"), body, false);
  // Only the long message holds the needle, in its last line after all the filler.
  EXPECT_EQ(body.blocks, (std::vector<std::uint32_t>{headers[2]}));
  EXPECT_TRUE(body.lines.empty());
}

// The query of a search definition, codes outside their lists included: a field outside
// the list is Entire Message, a negation code outside it matches nothing.
TEST_F(Scan, QueryOfTheSearchDefinition) {
  struct Case {
    const char* name;
    int field1, field2, mode, logic, ci;
    Field first, second;
    bool firstNot, hasSecond, secondNot, nothing;
  };
  // The negation code decides which terms exist and which are negated. Codes 0 and 1 give a single
  // term, with 1 negating it. Codes 2 to 5 give two terms: 3 negates the second, 4 the first and 5
  // both. Codes outside 0 to 5 set matchesNothing, and fields outside the list become
  // EntireMessage.
  const Case cases[] = {
      {"single", FieldFrom, FieldTo, NegationSingle, LogicAnd, 1, Field::From, Field::To, false, false, false, false},
      {"single NOT", FieldSubject, FieldTo, NegationSingleNot, LogicOr, 0, Field::Subject, Field::To, true, false,
       false, false},
      {"both", FieldMessageBody, FieldConference, NegationBoth, LogicAnd, 1, Field::MessageBody, Field::Conference,
       false, true, false, false},
      {"second NOT", FieldTo, FieldFrom, NegationSecondNot, LogicOr, 1, Field::To, Field::From, false, true, true,
       false},
      {"first NOT", FieldEntireMessage, FieldFrom, NegationFirstNot, LogicOr, 1, Field::EntireMessage, Field::From,
       true, true, false, false},
      {"both NOT", FieldTo, FieldTo, NegationBothNot, LogicOr, 1, Field::To, Field::To, true, true, true, false},
      {"unknown fields", 6, -1, NegationBoth, LogicOr, 1, Field::EntireMessage, Field::EntireMessage, false, true,
       false, false},
      {"negation code 6", FieldTo, FieldTo, 6, LogicOr, 1, Field::To, Field::To, false, true, false, true},
      {"negation code -1", FieldTo, FieldTo, -1, LogicOr, 1, Field::To, Field::To, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchSettings s;
    s.searchString1 = "!one";
    s.searchString2 = "two";
    s.searchField1 = static_cast<std::int16_t>(c.field1);
    s.searchField2 = static_cast<std::int16_t>(c.field2);
    s.negationMode = static_cast<std::int16_t>(c.mode);
    s.logic = static_cast<std::int16_t>(c.logic);
    s.caseInsensitive = static_cast<std::int16_t>(c.ci);
    const Query q = queryFor(s);
    // The leading '!' stays in the term text; negation comes only from the negation code, as the
    // single case with code 0 shows.
    EXPECT_EQ(q.first.text, "!one");
    EXPECT_EQ(q.first.field, c.first);
    EXPECT_EQ(q.first.negated, c.firstNot);
    ASSERT_EQ(q.second.has_value(), c.hasSecond);
    if (c.hasSecond) {
      EXPECT_EQ(q.second->text, "two");
      EXPECT_EQ(q.second->field, c.second);
      EXPECT_EQ(q.second->negated, c.secondNot);
    }
    EXPECT_EQ(q.logic, c.logic == LogicAnd ? Logic::And : Logic::Or);
    EXPECT_EQ(q.letters, c.ci == 1 ? LetterCase::Insensitive : LetterCase::Sensitive);
    EXPECT_EQ(q.matchesNothing, c.nothing);
  }
  // Case rule codes other than 1 are case-sensitive.
  SearchSettings s;
  s.caseInsensitive = 2;
  EXPECT_EQ(queryFor(s).letters, LetterCase::Sensitive);
}

TEST_F(Scan, CapacityRule) {
  struct Case { std::uint64_t freeBytes; std::optional<std::uint32_t> capacity; };
  // Working through the cases, 20080 free bytes give (20080 − 20000) / 80 = 1. 20000 + 80·7 + 79
  // still gives 7, because the remainder is dropped. Anything under 20080 gives no capacity, and
  // the result is capped at 2000 however large the free memory is.
  const Case cases[] = {
      {0, std::nullopt}, {20079, std::nullopt}, {20080, 1u}, {20000 + 80 * 7 + 79, 7u},
      {20000 + 80 * 2000, 2000u}, {1ull << 40, 2000u},
  };
  for (const Case& c : cases) EXPECT_EQ(matchCapacityFor(c.freeBytes), c.capacity) << c.freeBytes;
}

TEST_F(Scan, MemoryFullStopsAtCapacityButNotInFilterMode) {
  TempDir dir;
  packet::Packet p;
  p.messages = {messageFrom("SMITH"), messageFrom("SMITH"), messageFrom("SMITH"), messageFrom("JONES")};
  packet::writeQwk(p, dir.prefix());
  searchFrom("smith");
  struct Case { std::uint32_t capacity; std::string transcript; };
  // Capacity 3 still reports memory full although all three SMITH matches fit, so the scan stops
  // as soon as the list reaches capacity. Capacity 4 leaves room, and screen output prints only
  // the scanning line.
  const Case cases[] = {
      {2, "\t\tScanning...\n\t\tNastygram: Memory full, scan aborted: 2 Matches Found\n"},
      {3, "\t\tScanning...\n\t\tNastygram: Memory full, scan aborted: 3 Matches Found\n"},
      {4, "\t\tScanning...\n"},
  };
  for (const Case& c : cases) {
    // Free memory is chosen so matchCapacityFor yields exactly the case's capacity.
    freeMemoryOverride = 20000 + 80ull * c.capacity;
    EXPECT_EQ(batchScan(dir), c.transcript) << c.capacity;
  }
  // The matches found before the stop go to the output.
  freeMemoryOverride = 20000 + 80ull * 2;
  searchSettings.outputMethod = OutputAsciiNew;
  searchSettings.outputFile = dir.file("out.txt");
  EXPECT_EQ(batchScan(dir),
            "\t\tScanning...\n\t\tNastygram: Memory full, scan aborted: 2 Matches Found\n"
            "\t\tSaving...\n\t\tMessage: Marked messages saved.\n");
  std::string out = packet::readFile(dir.file("out.txt"));
  // The test takes the number of '<' characters as the number of saved messages, and expects the
  // two found before the stop.
  EXPECT_EQ(std::count(out.begin(), out.end(), '<'), 2);
  // Filter mode has no limit.
  searchSettings.filterMode = 1;
  // freeMemoryOverride still allows only two matches here, yet filtering runs through all the
  // messages.
  EXPECT_EQ(batchScan(dir), "\t\tScanning...\n\t\tFiltering...\n\t\tMessage: Messages Filtered.\n");
}

// Too little memory for the match list: the scan reports it and asks the run to end with
// status 9 instead of ending the process, so that the shutdown still runs.
TEST_F(Scan, TooLittleMemoryAsksTheRunToEnd) {
  TempDir dir;
  packet::Packet p;
  p.messages = {messageFrom("SMITH")};
  packet::writeQwk(p, dir.prefix());
  searchFrom("smith");
  // This is one byte below the smallest amount matchCapacityFor accepts, so no match list can be
  // made.
  freeMemoryOverride = 20079;
  EXPECT_EQ(batchScan(dir), "\t\tScanning...\n\t\tNastygram: Memory allocation error!\n");
  EXPECT_EQ(earlyExitStatus, 9);

  // On screen: the message over the status window, then no window is left open.
  earlyExitStatus = 0;
  batchMode = 0;
  // A scripted terminal replaces stdout. F1 runs the hotkey while the error popup waits, capturing
  // row 15 behind it, and Enter then dismisses the popup.
  kit::ScriptedTerminal terminal{25};
  kit::videoInit(terminal);
  std::string behindMessage;
  kit::setHotKey(kit::keys::F1, [&] { behindMessage = kit::rowText(15); });
  terminal.pushKeys({kit::keys::F1, kit::keys::Enter});
  scanPacket();
  EXPECT_NE(behindMessage.find("Scanning..."), std::string::npos);
  EXPECT_EQ(kit::windowCount(), 0);
  // No key is left queued, so the popup consumed exactly the two keys pushed.
  EXPECT_EQ(terminal.pending(), 0u);
  EXPECT_EQ(earlyExitStatus, 9);
  kit::videoShutdown();
}

TEST_F(Scan, ReplyFileFoundByPacketId) {
  TempDir dir;
  packet::Packet p;
  p.packetId = "MYBBS";
  p.messages = {messageFrom("SMITH"), messageFrom("JONES")};
  // writeRep names the file after the packet id, so conferenceTable.packetId must match for the
  // scan to find MYBBS.MSG.
  packet::writeRep(p, dir.prefix());
  searchSettings.packetKind = PacketRep;
  conferenceTable.packetId = "MYBBS";
  searchFrom("jones");
  searchSettings.filterMode = 1;
  EXPECT_EQ(batchScan(dir), "\t\tScanning...\n\t\tFiltering...\n\t\tMessage: Messages Filtered.\n");
  EXPECT_EQ(packetChanged, 1);
  std::string bytes = packet::readFile(dir.file("MYBBS.MSG"));
  const std::uint32_t second = packet::headerBlocks(p)[1];
  // The JONES message is the match. The 25 bytes at offset 46 of its header are expected to hold
  // the filter text, padded with spaces.
  EXPECT_EQ(bytes.substr(second * 128 + 46, 25), "<A Nitwit!>              ");
}

TEST_F(Scan, AReplyIdFromThePacketNeverLeavesThePacketDirectory) {
  TempDir outside;
  std::string packetDir = outside.subdir("packet");
  packet::Packet p;
  p.packetId = "EVIL";
  p.messages = {messageFrom("SMITH")};
  packet::writeRep(p, outside.prefix());  // outside/EVIL.MSG, next to the packet directory
  const std::string before = packet::readFile(outside.file("EVIL.MSG"));
  searchSettings.packetKind = PacketRep;
  searchFrom("smith");
  searchSettings.filterMode = 1;
  // Each id either climbs out with ".." or is ".." itself, and each must be refused with the
  // no-replies notice rather than reaching outside/EVIL.MSG.
  for (const char* id : {"../EVIL", "..", "a/../../EVIL"}) {
    conferenceTable.packetId = id;
    EXPECT_EQ(batchScan(packetDir), "\t\tScanning...\n\t\tNastygram: No Replies Found in this QWK packet!\n")
        << id;
  }
  // The file beside the packet directory is compared byte for byte, so a filter rewrite through
  // any of the ids would show here.
  EXPECT_EQ(packet::readFile(outside.file("EVIL.MSG")), before);
}

TEST_F(Scan, TooLargePacketStopsWithMessage) {
  // A sparse file whose message headers run past the highest block an index can hold.
  TempDir dir;
  const std::string path = dir.file("MESSAGES.DAT");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  packet::Message m = messageFrom("SMITH", {});
  // This block count makes each header point 999999 blocks ahead, so the scan jumps from header to
  // header without the gaps being written.
  m.blockCountField = "999999";
  MessageHeader h = packet::messageHeader(m, 1);
  std::uint64_t index = 1;
  int headersBeyond = 0;
  // Headers land at blocks 1, 1000000, 1999999 and so on until one lies beyond maxBlockIndex.
  // Seeking past the end leaves holes, which keeps the file sparse.
  while (headersBeyond < 1) {
    ASSERT_EQ(fseeko(f, static_cast<off_t>(index * 128), SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(h.data(), 1, 128, f), 128u);
    if (index > maxBlockIndex) ++headersBeyond;
    index += 999999;
  }
  // Writing the final byte of the last header's block range makes the file long enough to hold
  // every block that header claims.
  ASSERT_EQ(fseeko(f, static_cast<off_t>(index * 128 - 1), SEEK_SET), 0);
  std::fputc(' ', f);
  std::fclose(f);
  searchFrom("nobody");
  // The last header written is the first one beyond maxBlockIndex, and the scan is expected to
  // stop at its block.
  const std::uint32_t stopIndex = static_cast<std::uint32_t>(index - 999999);
  EXPECT_EQ(batchScan(dir), "\t\tScanning...\n\t\tNastygram: Packet too large, scan stopped at block " +
                                std::to_string(stopIndex) + "!\n\t\tNastygram: No matches found!!\n");
}

// A message file cut short by another program while it is scanned ends the scan with a
// notice, and nothing found in it is shown or written.
TEST_F(Scan, AFileCutShortWhileScannedEndsTheScanWithANotice) {
  TempDir dir;
  const packet::RandomResult written = packet::writeKilroyPacket(dir.prefix(), 5, 3000, 5);
  ASSERT_GT(written.bytes, 2u << 20);
  const std::string path = dir.file("MESSAGES.DAT");
  // The hook runs once the file has been mapped for reading. Truncating it to a third then leaves
  // the mapped range longer than the file.
  programScanOptions.read.afterMapping = [&](const std::string& mapped) {
    if (mapped == path) {
      ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(written.bytes / 3)), 0);
    }
  };
  searchSettings.searchString1 = "kilroy";
  searchSettings.outputMethod = OutputAsciiNew;
  searchSettings.outputFile = dir.file("OUT.TXT");
  EXPECT_EQ(batchScan(dir), "\t\tScanning...\n\t\tNastygram: The message file was cut short while it was scanned!\n");
  // The output file must not exist, because matches found before the cut are discarded.
  EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.TXT")));
  // TearDown also resets programScanOptions, but a failing ASSERT above would skip this line.
  programScanOptions.read.afterMapping = nullptr;
}

}  // namespace
