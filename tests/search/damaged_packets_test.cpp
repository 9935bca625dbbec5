// Damaged packets: random bytes in headers, counts and CONTROL.DAT, files cut short.
// Every output must run to its end without a crash, and the message file must keep its
// size whatever the filter rewrites.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "paksift/state/program_state.h"
#include "paksift/packets/conference_table.h"
#include "paksift/qwk/packet_files.h"
#include "paksift/search/scan.h"
#include "paksift/state/search_settings.h"
#include "search_fixture.h"
#include "support/packet_builder.h"
#include "support/temp_dir.h"

using namespace common;
using namespace paksift::packets;
using namespace paksift::qwk;
using namespace paksift::search;
using namespace paksift::state;

namespace {

// Twelve messages over three conferences, with "smith" in every third sender and in every body
// line. Random line counts and layout flags vary the block counts that damage then corrupts.
packet::Packet basePacket(std::mt19937& random) {
  packet::Packet p;
  p.conferences = {{0, "Main Board"}, {1, "Chat"}, {2, "Sales"}};
  for (int i = 0; i < 12; ++i) {
    packet::Message m;
    m.number = i + 1;
    m.from = i % 3 == 0 ? "JOHN SMITH" : "MARY JONES";
    m.subject = "Subject " + std::to_string(i);
    m.conference = i % 3;
    for (unsigned l = 0; l < random() % 40; ++l) m.lines.push_back("line with smith " + std::to_string(l));
    m.rightJustify = random() % 2;
    m.lastLineEnd = random() % 2;
    p.messages.push_back(m);
  }
  return p;
}

// Overwrites a few bytes, favouring the block count and conference fields of headers.
void damage(std::string& bytes, std::mt19937& random) {
  if (bytes.empty()) return;
  const char* counts[] = {"-5    ", "99999 ", "0     ", "     1", "+3    ", "      ", "65536 "};
  for (int n = 0; n < 4; ++n) {
    // The block index may fall one past the last whole block, so each field write is guarded to
    // stay inside the string.
    std::size_t block = random() % (bytes.size() / blockSize + 1);
    std::size_t at = block * blockSize;
    switch (random() % 3) {
      case 0:
        // The count strings cover negative, zero, blank, signed, right-aligned and oversized
        // values.
        if (at + hdr::blocks + 6 <= bytes.size()) bytes.replace(at + hdr::blocks, 6, counts[random() % 7]);
        break;
      case 1:
        if (at + hdr::conference + 2 <= bytes.size()) {
          bytes[at + hdr::conference] = static_cast<char>(random());
          bytes[at + hdr::conference + 1] = static_cast<char>(random());
        }
        break;
      default:
        bytes[random() % bytes.size()] = static_cast<char>(random());
    }
  }
  // Half the time the file is cut to a random length between zero and its full size, which can
  // leave a header partly written.
  if (random() % 2) bytes.resize(random() % (bytes.size() + 1));
}

std::string damagedControl(const packet::Packet& p, std::mt19937& random) {
  std::string control = packet::controlDat(p);
  const char* counts[] = {"-1", "2500", "99999999", "", "3x"};
  if (random() % 2) {
    std::size_t line11 = 0;
    for (int lines = 0; lines < 10; ++lines) line11 = control.find('\n', line11) + 1;
    control.replace(line11, control.find('\r', line11) - line11, counts[random() % 5]);
  }
  if (random() % 2) control.resize(random() % (control.size() + 1));
  return control;
}

}  // namespace

TEST_F(SearchTest, DamagedPacketsNeverCrashAnOutputOrChangeTheFileSize) {
  // A fixed seed makes every round repeat exactly when a failure is traced.
  std::mt19937 random(20261212);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir(true);
    packet::Packet p = basePacket(random);
    std::string messages = packet::messagesDat(p);
    damage(messages, random);
    packet::writeFile(dir.file("MESSAGES.DAT"), messages);
    packet::writeFile(dir.file("CONTROL.DAT"), damagedControl(p, random));

    // Each round resets the global state. It reads MESSAGES.DAT straight from its own folder, with
    // no unpacking, and captures stdout so the batch transcript can be checked.
    resetProgramState();
    batchMode = 1;
    bypassUnpack = 1;
    workDirPrefix = dir.prefix();
    inputPacket = "MESSAGES.DAT";
    resetSearchSettings();
    testing::internal::CaptureStdout();
    loadConferences(workDirPrefix);
    searchSettings.searchString1 = "smith";
    searchSettings.searchField1 = static_cast<std::int16_t>(random() % 7);
    searchSettings.outputFile = dir.file("OUT.TXT");
    searchSettings.newConferenceName = "Found";
    const std::int16_t outputs[] = {OutputAsciiNew, OutputAsciiAppend, OutputNewConference};
    // Three outputs run on the same damaged file, then a filter run that rewrites it in place.
    // Only the size is compared, against the damaged length rather than the original one.
    for (std::int16_t output : outputs) {
      searchSettings.outputMethod = output;
      scanPacket();
    }
    searchSettings.filterMode = 1;
    scanPacket();
    std::string transcript = testing::internal::GetCapturedStdout();
    EXPECT_NE(transcript.find("Scanning..."), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(dir.file("MESSAGES.DAT")), messages.size());
  }
  // Leaves the globals at their defaults for the tests that follow.
  resetProgramState();
}
