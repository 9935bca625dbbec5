// The files of an unpacked packet: MESSAGES.DAT or the reply file (128-byte blocks:
// block 0 is the packet header, then each message is a header block followed by its
// text blocks), and the NDX index records.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace paksift::qwk {

constexpr int blockSize = 128;
// NDX record numbers are MBF singles, exact up to 2^24.
constexpr std::uint32_t maxBlockIndex = (1u << 24) - 2;
constexpr std::uint8_t lineEnd = 0xE3;
constexpr std::uint8_t replyActive = 0xE1;
constexpr std::uint8_t replyKilled = 0xE2;

// Offsets and widths of the header fields.
namespace hdr {
constexpr int status = 0;
constexpr int number = 1, numberLen = 7;
constexpr int date = 8, dateLen = 8;
constexpr int time = 16, timeLen = 5;
constexpr int to = 21, from = 46, subject = 71, nameLen = 25;
constexpr int password = 96, passwordLen = 12;
constexpr int reference = 108, referenceLen = 8;
constexpr int blocks = 116, blocksLen = 6;
constexpr int active = 122;
constexpr int conference = 123;
constexpr int logicalNumber = 125;
constexpr int netTag = 127;
}  // namespace hdr

using MessageHeader = std::array<std::uint8_t, blockSize>;

// The block count at offset 116: leading white space skipped, an optional sign, digits
// up to the first non-digit; 0 when there are none.
int blockCount(std::span<const std::uint8_t, blockSize> header);
// The 16-bit conference number; when bit 13 is set only its low byte counts.
int conferenceNumber(const MessageHeader& header);
// Store the effective conference number back into the header copy.
void applyConferenceRule(MessageHeader& header);
// A text field as stored (fixed width, blank padded).
std::string_view headerField(const MessageHeader& header, int offset, int width);

// A text field as shown: a NUL inside it ends it, and its last byte is left out when
// that byte is a blank (the padding of a left-justified field); otherwise it is whole.
std::string shownField(const MessageHeader& header, int offset, int width);

// The header fields as the reader and the text outputs show them (shownField): To, From,
// Subject, the message number, the reference, the date and the time.
struct ShownFields {
  std::string to, from, subject, number, reference, date, time;
};
ShownFields shownFields(const MessageHeader& header);

// The lines of a message text. Each line is ended by 0xE3. Text after the last 0xE3 that
// holds anything but blanks and NULs is a last line without its trailing blanks and
// NULs (current BBS software ends the last line without 0xE3); blank or NUL padding
// stays padding.
std::vector<std::string_view> textLines(std::string_view text);

// The lines as the reader shows them and the text outputs write them: textLines, each
// ending at a NUL inside it.
std::vector<std::string_view> shownLines(std::string_view text);

// A message file opened for reading and writing ("r+b") with a large buffer; closed by
// the destructor.
struct PacketStream {
  std::FILE* file = nullptr;
  std::vector<char> buffer;
  PacketStream() = default;
  PacketStream(const PacketStream&) = delete;
  PacketStream& operator=(const PacketStream&) = delete;
  PacketStream(PacketStream&& other) noexcept;
  PacketStream& operator=(PacketStream&& other) noexcept;
  ~PacketStream();
  explicit operator bool() const { return file != nullptr; }
};
// Open the message file for reading and writing; an empty stream when it cannot be opened.
PacketStream openPacketStream(const std::string& path);

// Read the message whose header is at a block index: its header as stored (conference
// bytes untouched; conferenceNumber applies the rule) and its text of
// (block count - 1) * 128 bytes, or what the file holds of it. A block count below 1
// gives an empty text. False when no whole header can be read there.
bool readMessageAt(PacketStream& stream, std::uint32_t headerIndex, MessageHeader& header,
                   std::string& text);
// A sequential read of a message file from block 1.
struct MessageCursor {
  std::uint32_t next = 1;      // block index of the next header
  bool tooLarge = false;       // the read stopped at a header beyond maxBlockIndex
};
// Read the next message of a sequential read. False at the end: no whole header, a block
// count below 1 (no message there), or a header beyond maxBlockIndex (tooLarge is set).
// A text cut short by the end of the file holds what the file holds.
bool readNextMessage(PacketStream& stream, MessageCursor& cursor, std::uint32_t& headerIndex,
                     MessageHeader& header, std::string& text);
// Write a header block back in place. False when the write failed.
bool writeHeaderAt(PacketStream& stream, std::uint32_t headerIndex, const MessageHeader& header);

// MBF single-precision encoding of a record number 1 <= n < 2^24.
std::array<std::uint8_t, 4> toMbfSingle(std::uint32_t n);

}  // namespace paksift::qwk
