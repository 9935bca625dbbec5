// Builds packet files for tests and benchmarks from a short description: MESSAGES.DAT,
// the reply file, CONTROL.DAT, and zipped packets. Also writes large random packets.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "paksift/qwk/packet_files.h"

namespace packet {

struct Message {
  std::string to = "ALL";
  std::string from = "SYSOP";
  std::string subject = "Test message";
  std::string date = "01-15-95";
  std::string time = "12:34";
  int number = 1;
  int reference = 0;
  int conference = 0;
  bool active = true;
  std::vector<std::string> lines;  // body lines, without their 0xE3
  // Numbers right-justified ("     2") as current BBS software writes them, rather than
  // left-justified ("2     ").
  bool rightJustify = false;
  // End the last line with 0xE3 (older software) or leave it bare in the padding.
  bool lastLineEnd = true;
  // Damaged headers: the 6 bytes of the block count field as given (padded with blanks),
  // raw conference bytes, and any bytes patched in at an offset after the rest is built.
  std::optional<std::string> blockCountField;
  std::optional<std::pair<std::uint8_t, std::uint8_t>> conferenceBytes;
  std::vector<std::pair<int, std::string>> patches;
};

struct Conference {
  int number = 0;
  std::string name;
};

struct Packet {
  std::string boardName = "Test BBS";
  std::string packetId = "TESTBBS";
  std::vector<Conference> conferences = {{0, "Main Board"}};
  std::vector<Message> messages;
  // Lines after the conference list (news and bulletin file names).
  std::vector<std::string> trailingLines = {"HELLO", "NEWS", "GOODBYE"};
  // Line 11 as given instead of the number of conferences - 1.
  std::optional<std::string> line11;
};

// The message text: the lines each ended by 0xE3 (the last one as asked), padded with
// blanks to whole blocks.
std::string messageText(const Message& m);
// The 128-byte header of a message whose text takes (blocks - 1) blocks.
paksift::qwk::MessageHeader messageHeader(const Message& m, int blocks);
// Header and text blocks of one message.
std::string messageBytes(const Message& m);
// MESSAGES.DAT: block 0 (a producer line padded with blanks) and the messages.
std::string messagesDat(const Packet& p);
// The reply file: block 0 is the packet id padded with blanks, then the messages.
std::string replyFile(const Packet& p);
// CONTROL.DAT: the 11 header lines, the conference pairs, the trailing lines; CR LF.
std::string controlDat(const Packet& p);
// Header block index of every message of messagesDat(p), in order.
std::vector<std::uint32_t> headerBlocks(const Packet& p);

// Write MESSAGES.DAT and CONTROL.DAT into dir (a prefix ending in '/').
void writeQwk(const Packet& p, const std::string& dir);
// Write the reply file <packetId>.MSG into dir.
void writeRep(const Packet& p, const std::string& dir);

// Whole files. Both throw std::runtime_error when the file cannot be written or read.
void writeFile(const std::string& path, std::string_view bytes);
std::string readFile(const std::string& path);

// Zip every regular file of dir (flat, sorted by name) into archivePath. Throws on failure.
void zipDirectory(const std::string& dir, const std::string& archivePath);
// Extract every file of an archive into dir (a prefix ending in '/'), flat, by base
// name. Returns the names extracted. Throws on failure.
std::vector<std::string> unzipTo(const std::string& archivePath, const std::string& dir);

// A large packet of random messages with realistic headers and text, written straight
// to the file. The same options give the same bytes.
struct RandomOptions {
  std::uint64_t seed = 1;
  std::size_t messages = 1000;
  int conferences = 20;          // conference numbers 0..conferences-1
  int minLines = 5, maxLines = 60;
  // Put this word into the body of about needlePercent per cent of the messages.
  std::string needle;
  int needlePercent = 0;
};
struct RandomResult {
  std::uint64_t bytes = 0;          // size of MESSAGES.DAT
  std::size_t messages = 0;
  std::size_t needleMessages = 0;   // messages whose body holds the needle
};
// Write MESSAGES.DAT (and a CONTROL.DAT naming the conferences) into dir.
RandomResult writeRandomPacket(const std::string& dir, const RandomOptions& options);
// A random packet in dir with "Kilroy" in about `percent` per cent of its messages.
RandomResult writeKilroyPacket(const std::string& dir, std::uint64_t seed, std::size_t messages, int percent);

// A message from `sender` with these body lines.
Message messageFrom(std::string sender, std::vector<std::string> lines = {"hello"});

}  // namespace packet
