/*
 * Reads and writes QWK message files in 128-byte blocks, and turns header fields and message text
 * into what is shown. A PacketStream owns an open FILE with a large buffer. readMessageAt seeks to
 * a header block and reads it plus the text blocks its count asks for. readNextMessage walks the
 * file from block 1, adding each message's block count to a MessageCursor, and writeHeaderAt
 * rewrites one header in place. textLines and shownLines split text on 0xE3, and toMbfSingle
 * encodes record numbers for index records.
 */
#include "paksift/qwk/packet_files.h"

#include <algorithm>
#include <utility>

namespace paksift::qwk {

namespace {

bool isBlankOrNul(char c) { return c == ' ' || c == '\0'; }

// Matches a blank and \t through \r, like isspace in the C locale.
bool isSpace(std::uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Text is read in pieces of at least this size, so a damaged block count never makes
// one huge allocation before the end of the file is found.
constexpr std::size_t readChunk = 64 * 1024;

constexpr std::size_t streamBufferSize = 256 * 1024;

// The offset is computed in off_t because index times 128 can exceed 32 bits, and 2^24 * 128 is
// already 2^31. The seek is skipped when the stream is already at that position, as in a
// sequential read, so the buffered data is not disturbed.
bool seekTo(std::FILE* f, std::uint32_t blockIndex) {
  const off_t pos = static_cast<off_t>(blockIndex) * blockSize;
  if (ftello(f) == pos) return true;
  return fseeko(f, pos, SEEK_SET) == 0;
}

}  // namespace

// Examples: " 3    " gives 3, "-2" gives -2, and a field with no digits gives 0. Six characters
// cannot overflow an int.
int blockCount(std::span<const std::uint8_t, blockSize> header) {
  int i = hdr::blocks;
  const int end = hdr::blocks + hdr::blocksLen;
  while (i < end && isSpace(header[i])) ++i;
  bool negative = false;
  if (i < end && (header[i] == '+' || header[i] == '-')) {
    negative = header[i] == '-';
    ++i;
  }
  int value = 0;
  while (i < end && header[i] >= '0' && header[i] <= '9') {
    value = value * 10 + (header[i] - '0');
    ++i;
  }
  return negative ? -value : value;
}

int conferenceNumber(const MessageHeader& header) {
  // The word is little-endian. 0x2005 has bit 13 set and gives conference 5, while 0x0105 gives
  // 261.
  const int raw = header[hdr::conference] | (header[hdr::conference + 1] << 8);
  return (raw & 0x2000) ? (raw & 0xFF) : raw;
}

// Rewrites the two bytes, so when bit 13 was set the high byte becomes 0.
void applyConferenceRule(MessageHeader& header) {
  const int number = conferenceNumber(header);
  header[hdr::conference] = static_cast<std::uint8_t>(number & 0xFF);
  header[hdr::conference + 1] = static_cast<std::uint8_t>((number >> 8) & 0xFF);
}

std::string_view headerField(const MessageHeader& header, int offset, int width) {
  return {reinterpret_cast<const char*>(header.data()) + offset, static_cast<std::size_t>(width)};
}

std::string shownField(const MessageHeader& header, int offset, int width) {
  std::string_view text = headerField(header, offset, width);
  text = text.substr(0, text.find('\0'));
  // A left-justified field ends in its padding blank, which is dropped; a right-justified
  // one ends in its last character, which is kept.
  if (text.size() == static_cast<std::size_t>(width) && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

ShownFields shownFields(const MessageHeader& header) {
  auto field = [&header](int offset, int width) { return shownField(header, offset, width); };
  // Date and time are shown whole, up to a NUL.
  auto whole = [&header](int offset, int width) {
    const std::string_view text = headerField(header, offset, width);
    return std::string(text.substr(0, text.find('\0')));
  };
  return {field(hdr::to, hdr::nameLen),          field(hdr::from, hdr::nameLen),
          field(hdr::subject, hdr::nameLen),     field(hdr::number, hdr::numberLen),
          field(hdr::reference, hdr::referenceLen), whole(hdr::date, hdr::dateLen),
          whole(hdr::time, hdr::timeLen)};
}

// The returned views point into text, which must outlive them. For example, "ab\xE3cd  " gives
// "ab" and "cd", while "ab\xE3  " gives only "ab".
std::vector<std::string_view> textLines(std::string_view text) {
  std::vector<std::string_view> lines;
  const char end = static_cast<char>(lineEnd);
  std::size_t start = 0;
  for (std::size_t pos = text.find(end); pos != std::string_view::npos;
       pos = text.find(end, start)) {
    lines.push_back(text.substr(start, pos - start));
    start = pos + 1;
  }
  std::string_view rest = text.substr(start);
  while (!rest.empty() && isBlankOrNul(rest.back())) rest.remove_suffix(1);
  if (!rest.empty()) lines.push_back(rest);
  return lines;
}

std::vector<std::string_view> shownLines(std::string_view text) {
  std::vector<std::string_view> lines = textLines(text);
  for (std::string_view& line : lines) line = line.substr(0, line.find('\0'));
  return lines;
}

// The source is left with a null file, so only one destructor closes it.
PacketStream::PacketStream(PacketStream&& other) noexcept
    : file(std::exchange(other.file, nullptr)), buffer(std::move(other.buffer)) {}

PacketStream& PacketStream::operator=(PacketStream&& other) noexcept {
  if (this != &other) {
    if (file) std::fclose(file);
    file = std::exchange(other.file, nullptr);
    // Moving the vector keeps its storage, so the buffer that setvbuf was given stays valid for
    // the moved FILE.
    buffer = std::move(other.buffer);
  }
  return *this;
}

PacketStream::~PacketStream() {
  if (file) std::fclose(file);
}

PacketStream openPacketStream(const std::string& path) {
  PacketStream stream;
  stream.file = std::fopen(path.c_str(), "r+b");
  if (stream.file) {
    // The buffer belongs to the stream, and the destructor closes the file before the vector is
    // freed.
    stream.buffer.resize(streamBufferSize);
    std::setvbuf(stream.file, stream.buffer.data(), _IOFBF, stream.buffer.size());
  }
  return stream;
}

bool readMessageAt(PacketStream& stream, std::uint32_t headerIndex, MessageHeader& header,
                   std::string& text) {
  text.clear();
  if (!stream.file || !seekTo(stream.file, headerIndex)) return false;
  if (std::fread(header.data(), 1, header.size(), stream.file) != header.size()) return false;
  const int blocks = blockCount(header);
  // A count of 1 or less, including a negative or unreadable one, yields the header with empty
  // text.
  if (blocks <= 1) return true;
  const std::size_t want = static_cast<std::size_t>(blocks - 1) * blockSize;
  std::size_t got = 0;
  while (got < want) {
    // Each step is at least 64 KiB and otherwise as large as what has been read so far. For want
    // 300000 the steps are 65536, 65536, 131072 and 37856, so a damaged count allocates no more
    // than about twice what the file actually holds.
    const std::size_t step = std::min(want - got, std::max(readChunk, got));
    text.resize(got + step);
    const std::size_t n = std::fread(text.data() + got, 1, step, stream.file);
    got += n;
    // A short read at the end of the file stops the loop, and text is trimmed to the bytes
    // actually read.
    if (n < step) break;
  }
  text.resize(got);
  return true;
}

bool writeHeaderAt(PacketStream& stream, std::uint32_t headerIndex, const MessageHeader& header) {
  if (!stream.file) return false;
  const off_t pos = static_cast<off_t>(headerIndex) * blockSize;
  if (fseeko(stream.file, pos, SEEK_SET) != 0) return false;
  const bool written = std::fwrite(header.data(), 1, header.size(), stream.file) == header.size();
  // The flush reports a failed write now and lets a read follow without a seek.
  const bool flushed = std::fflush(stream.file) == 0;
  return written && flushed;
}

// e is n's bit length. The mantissa is normalised to 24 bits, its leading one is masked off with
// 0x7F (the sign bit stays 0), and the exponent byte is 0x80 + e. n = 1 gives 00 00 00 81, and n =
// 5 gives 00 00 20 83.
std::array<std::uint8_t, 4> toMbfSingle(std::uint32_t n) {
  if (n == 0) return {0, 0, 0, 0};
  int e = 0;
  while (e < 32 && (n >> e) != 0) ++e;
  const std::uint32_t m = e <= 24 ? n << (24 - e) : n >> (e - 24);
  return {static_cast<std::uint8_t>(m & 0xFF), static_cast<std::uint8_t>((m >> 8) & 0xFF),
          static_cast<std::uint8_t>((m >> 16) & 0x7F), static_cast<std::uint8_t>(0x80 + e)};
}

bool readNextMessage(PacketStream& stream, MessageCursor& cursor, std::uint32_t& headerIndex,
                     MessageHeader& header, std::string& text) {
  if (!readMessageAt(stream, cursor.next, header, text)) return false;
  const int blocks = blockCount(header);
  // A count below 1 means no message starts there, which ends the walk.
  if (blocks < 1) return false;
  if (cursor.next > maxBlockIndex) {
    // A message is there, but an index record could not point at it.
    cursor.tooLarge = true;
    text.clear();
    return false;
  }
  headerIndex = cursor.next;
  // Past the largest index the next read reports tooLarge instead of wrapping around.
  cursor.next = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(std::uint64_t{cursor.next} + blocks, std::uint64_t{maxBlockIndex} + 1));
  return true;
}

}  // namespace paksift::qwk
