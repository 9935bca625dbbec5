/*
 * Builds packet files for tests from Message and Packet values. messageHeader lays out one
 * fixed-width header, and messageText joins lines with the line-end byte and pads them to whole
 * blocks. messagesDat, replyFile and controlDat then assemble these in file order. headerBlocks
 * gives the block index of each header in that same layout, so tests can address messages without
 * reading the file. writeRandomPacket makes large, repeatable packets from a seed, and
 * zipDirectory and unzipTo move packets into and out of archives through libarchive.
 */
#include "packet_builder.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

using namespace paksift::qwk;

namespace fs = std::filesystem;

namespace packet {

namespace {

const char e3 = static_cast<char>(lineEnd);

// Longer text is cut at the width and shorter text is padded with blanks. For example, "AB" in a
// field of width 5 becomes "AB" followed by three blanks.
void putField(MessageHeader& h, int offset, int width, std::string_view text) {
  for (int i = 0; i < width; ++i) {
    h[offset + i] = i < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[i]) : ' ';
  }
}

// Pads the number to the width with blanks on the left ("%*ld") or right ("%-*ld"), so 77 at width
// 6 gives four blanks then "77", or "77" then four blanks. A number wider than the width is not
// cut here; putField cuts it.
std::string number(long value, int width, bool right) {
  char buf[32];
  std::snprintf(buf, sizeof buf, right ? "%*ld" : "%-*ld", width, value);
  return buf;
}

// Cuts the text to one block, or pads it with blanks to one block.
std::string padBlock(std::string_view text) {
  std::string block(text.substr(0, blockSize));
  block.resize(blockSize, ' ');
  return block;
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// Deleter that lets std::unique_ptr free a libarchive handle on every exit path, including a
// throw.
struct ArchiveFree {
  void operator()(archive* a) const { archive_free(a); }
};
using Archive = std::unique_ptr<archive, ArchiveFree>;

struct EntryFree {
  void operator()(archive_entry* e) const { archive_entry_free(e); }
};

// Throws with libarchive's last error text, or "?" when libarchive gives none.
[[noreturn]] void archiveFailure(archive* a, const std::string& what) {
  throw std::runtime_error(what + ": " + (archive_error_string(a) ? archive_error_string(a) : "?"));
}

// splitmix64: the same numbers on every platform for the same seed.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // n must be above zero, since the remainder by zero is undefined.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // Both bounds are included: between(20, 75) returns lo plus below(56).
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
};

constexpr std::array<std::string_view, 16> people = {
    "ALL", "SYSOP", "John Smith", "Mary Jones", "Dave Wilson", "Sue Brown", "Bob Miller",
    "Karen Davis", "Tom Moore", "Linda Taylor", "Jim Anderson", "Pat Thomas", "Ed Jackson",
    "Nancy White", "Frank Harris", "Carol Martin"};
constexpr std::array<std::string_view, 48> words = {
    "the", "modem", "board", "message", "file", "download", "upload", "packet", "reader",
    "door", "network", "echo", "mail", "reply", "conference", "baud", "sysop", "system",
    "program", "version", "release", "question", "answer", "problem", "works", "fine",
    "thanks", "for", "your", "help", "with", "this", "that", "and", "but", "not", "have",
    "been", "trying", "to", "get", "it", "running", "again", "today", "Anyone", "know", "why"};

std::string randomWords(Random& r, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i) text += ' ';
    // Words are joined by single blanks, so a count of 0 gives an empty string.
    text += words[r.below(static_cast<int>(words.size()))];
  }
  return text;
}

std::string randomLine(Random& r) {
  std::string line;
  const int target = r.between(20, 75);
  // Whole words are added until the target length is reached, so the line can pass the target by
  // up to one word.
  while (static_cast<int>(line.size()) < target) {
    if (!line.empty()) line += ' ';
    line += words[r.below(static_cast<int>(words.size()))];
  }
  return line;
}

}  // namespace

std::string messageText(const Message& m) {
  std::string text;
  for (std::size_t i = 0; i < m.lines.size(); ++i) {
    text += m.lines[i];
    // Each line but the last gets the line-end byte; the last one gets it only when lastLineEnd is
    // set.
    if (i + 1 < m.lines.size() || m.lastLineEnd) text += e3;
  }
  // Rounds up to whole blocks with blanks: one byte more than a whole block adds a full block, and
  // no lines give an empty text, so zero blocks.
  text.resize((text.size() + blockSize - 1) / blockSize * blockSize, ' ');
  return text;
}

// The blocks argument is the whole count, header included, and blockCountField replaces its text
// when set. The conference is stored low byte first unless conferenceBytes gives both raw bytes.
// The logical number keeps only the low 16 bits of number.
MessageHeader messageHeader(const Message& m, int blocks) {
  MessageHeader h;
  h.fill(' ');
  const bool right = m.rightJustify;
  putField(h, hdr::number, hdr::numberLen, number(m.number, hdr::numberLen, right));
  putField(h, hdr::date, hdr::dateLen, m.date);
  putField(h, hdr::time, hdr::timeLen, m.time);
  putField(h, hdr::to, hdr::nameLen, m.to);
  putField(h, hdr::from, hdr::nameLen, m.from);
  putField(h, hdr::subject, hdr::nameLen, m.subject);
  putField(h, hdr::reference, hdr::referenceLen, number(m.reference, hdr::referenceLen, right));
  putField(h, hdr::blocks, hdr::blocksLen,
           m.blockCountField ? *m.blockCountField : number(blocks, hdr::blocksLen, right));
  h[hdr::active] = m.active ? replyActive : replyKilled;
  if (m.conferenceBytes) {
    h[hdr::conference] = m.conferenceBytes->first;
    h[hdr::conference + 1] = m.conferenceBytes->second;
  } else {
    h[hdr::conference] = static_cast<std::uint8_t>(m.conference & 0xFF);
    h[hdr::conference + 1] = static_cast<std::uint8_t>((m.conference >> 8) & 0xFF);
  }
  h[hdr::logicalNumber] = static_cast<std::uint8_t>(m.number & 0xFF);
  h[hdr::logicalNumber + 1] = static_cast<std::uint8_t>((m.number >> 8) & 0xFF);
  // Patches go last, so they overwrite any field. Bytes that would fall past the header's end are
  // dropped.
  for (const auto& [offset, bytes] : m.patches) {
    for (std::size_t i = 0; i < bytes.size() && offset + i < h.size(); ++i) {
      h[offset + i] = static_cast<std::uint8_t>(bytes[i]);
    }
  }
  return h;
}

std::string messageBytes(const Message& m) {
  const std::string text = messageText(m);
  // The header counts itself, so a message with two text blocks gets a count of 3.
  const MessageHeader h = messageHeader(m, static_cast<int>(text.size() / blockSize) + 1);
  return std::string(h.begin(), h.end()) + text;
}

std::string messagesDat(const Packet& p) {
  // The opening block comes before the first header, which is why header block numbers start at 1.
  std::string out = padBlock("Produced by the PAKSIFT test packet builder");
  for (const Message& m : p.messages) out += messageBytes(m);
  return out;
}

std::string replyFile(const Packet& p) {
  // A reply file begins with the packet id, padded to one block, in place of the note.
  std::string out = padBlock(p.packetId);
  for (const Message& m : p.messages) out += messageBytes(m);
  return out;
}

std::string controlDat(const Packet& p) {
  std::vector<std::string> lines = {
      p.boardName, "Anytown, USA", "555-555-1212", "Joe Sysop", "12345," + p.packetId,
      "01-15-1995,12:34:56", "TEST USER", "", "0", "0",
      p.line11 ? *p.line11 : std::to_string(static_cast<long>(p.conferences.size()) - 1)};
  // Each conference adds two lines, its number and then its name, before the trailing lines.
  for (const Conference& c : p.conferences) {
    lines.push_back(std::to_string(c.number));
    lines.push_back(c.name);
  }
  lines.insert(lines.end(), p.trailingLines.begin(), p.trailingLines.end());
  return crlf(lines);
}

std::vector<std::uint32_t> headerBlocks(const Packet& p) {
  std::vector<std::uint32_t> blocks;
  std::uint32_t index = 1;
  for (const Message& m : p.messages) {
    blocks.push_back(index);
    // The next header follows this message's text blocks. Two messages with one and zero text
    // blocks give indexes 1 and 3.
    index += static_cast<std::uint32_t>(messageText(m).size() / blockSize) + 1;
  }
  return blocks;
}

void writeQwk(const Packet& p, const std::string& dir) {
  // dir is a prefix joined directly to the file name, so it must end with a path separator.
  writeFile(dir + "MESSAGES.DAT", messagesDat(p));
  writeFile(dir + "CONTROL.DAT", controlDat(p));
}

void writeRep(const Packet& p, const std::string& dir) {
  writeFile(dir + p.packetId + ".MSG", replyFile(p));
}

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The check comes after close, so a write or flush failure on closing is also reported.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Throws when the file cannot be opened; otherwise returns every byte unchanged.
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void zipDirectory(const std::string& dir, const std::string& archivePath) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Files are sorted so the entry order, and with it the archive, is the same on every run.
  std::sort(files.begin(), files.end());
  Archive a(archive_write_new());
  if (archive_write_set_format_zip(a.get()) != ARCHIVE_OK ||
      archive_write_open_filename(a.get(), archivePath.c_str()) != ARCHIVE_OK) {
    archiveFailure(a.get(), "cannot create " + archivePath);
  }
  for (const fs::path& file : files) {
    const std::string bytes = readFile(file.string());
    std::unique_ptr<archive_entry, EntryFree> e(archive_entry_new());
    // Entries are stored under the bare file name; folders are not kept.
    archive_entry_set_pathname(e.get(), file.filename().c_str());
    archive_entry_set_size(e.get(), static_cast<la_int64_t>(bytes.size()));
    archive_entry_set_filetype(e.get(), AE_IFREG);
    archive_entry_set_perm(e.get(), 0644);
    if (archive_write_header(a.get(), e.get()) != ARCHIVE_OK ||
        archive_write_data(a.get(), bytes.data(), bytes.size()) != static_cast<la_ssize_t>(bytes.size())) {
      archiveFailure(a.get(), "cannot add " + file.string());
    }
  }
  if (archive_write_close(a.get()) != ARCHIVE_OK) archiveFailure(a.get(), "cannot finish " + archivePath);
}

std::vector<std::string> unzipTo(const std::string& archivePath, const std::string& dir) {
  Archive a(archive_read_new());
  archive_read_support_format_all(a.get());
  archive_read_support_filter_all(a.get());
  if (archive_read_open_filename(a.get(), archivePath.c_str(), 64 * 1024) != ARCHIVE_OK) {
    archiveFailure(a.get(), "cannot open " + archivePath);
  }
  std::vector<std::string> names;
  archive_entry* e = nullptr;
  int status;
  while ((status = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
    // Entries other than regular files are skipped.
    if (archive_entry_filetype(e) != AE_IFREG) continue;
    // Folder parts are dropped from the name, so two entries with the same file name end up in one
    // file, and the later one wins.
    const std::string name = fs::path(archive_entry_pathname(e)).filename().string();
    std::string bytes;
    std::array<char, 16 * 1024> buf;
    la_ssize_t n;
    while ((n = archive_read_data(a.get(), buf.data(), buf.size())) > 0) bytes.append(buf.data(), n);
    // A negative read means an error, while zero is the normal end of the entry.
    if (n < 0) archiveFailure(a.get(), "cannot read " + name);
    writeFile(dir + name, bytes);
    names.push_back(name);
  }
  // The header loop ends on ARCHIVE_EOF only after the whole archive is read; any other status is
  // a failure.
  if (status != ARCHIVE_EOF) archiveFailure(a.get(), "cannot read " + archivePath);
  return names;
}

RandomResult writeRandomPacket(const std::string& dir, const RandomOptions& options) {
  // Every value below comes from r in a fixed order, so the same seed and options give the same
  // bytes. Adding or reordering a draw changes every packet made after it.
  Random r{options.seed};
  Packet control;
  control.boardName = "Random Test BBS";
  control.packetId = "RANDOM";
  control.conferences.clear();
  for (int c = 0; c < options.conferences; ++c) {
    control.conferences.push_back({c, "Conference " + std::to_string(c)});
  }
  // The conferences are numbered from 0 and named by their number.
  writeFile(dir + "CONTROL.DAT", controlDat(control));

  const std::string path = dir + "MESSAGES.DAT";
  // fclose is the deleter, so the file is closed if a write throws. On success it is released and
  // closed by hand so the result can be checked.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!out) throw std::runtime_error("cannot write " + path);
  RandomResult result;
  std::string pending = padBlock("Produced by the PAKSIFT test packet builder");
  // Writes the pending bytes, adds them to result.bytes and empties the buffer.
  const auto flush = [&] {
    if (std::fwrite(pending.data(), 1, pending.size(), out.get()) != pending.size()) {
      throw std::runtime_error("cannot write " + path);
    }
    result.bytes += pending.size();
    pending.clear();
  };
  // One Message is reused for every message. Each field set below is overwritten on every pass and
  // lines is cleared; fields never set here keep their defaults.
  Message m;
  for (std::size_t i = 0; i < options.messages; ++i) {
    m.number = static_cast<int>(i + 1);
    m.to = people[r.below(static_cast<int>(people.size()))];
    m.from = people[r.below(static_cast<int>(people.size()))];
    m.subject = randomWords(r, r.between(1, 5));
    char date[16], time[8];
    std::snprintf(date, sizeof date, "%02d-%02d-%02d", r.between(1, 12), r.between(1, 28), r.between(90, 99));
    std::snprintf(time, sizeof time, "%02d:%02d", r.below(24), r.below(60));
    m.date = date;
    m.time = time;
    // About one message in four refers to a random number from 1 up to its own.
    m.reference = r.below(4) == 0 ? r.between(1, static_cast<int>(i + 1)) : 0;
    // With no conferences, below is not called, which keeps n above zero, and the message goes to
    // conference 0.
    m.conference = options.conferences > 0 ? r.below(options.conferences) : 0;
    m.rightJustify = r.below(2) == 0;
    m.lastLineEnd = r.below(4) != 0;
    m.lines.clear();
    // When maxLines is below minLines, the count is exactly minLines.
    const int count = r.between(options.minLines, std::max(options.minLines, options.maxLines));
    for (int l = 0; l < count; ++l) m.lines.push_back(r.below(8) == 0 ? std::string() : randomLine(r));
    if (!options.needle.empty() && r.below(100) < options.needlePercent) {
      // A message with no lines first gets an empty line so the needle has somewhere to go.
      if (m.lines.empty()) m.lines.emplace_back();
      std::string& line = m.lines[r.below(static_cast<int>(m.lines.size()))];
      line += (line.empty() ? "" : " ") + options.needle;
      ++result.needleMessages;
    }
    pending += messageBytes(m);
    ++result.messages;
    // Pending bytes are written once they reach 1 MiB, which keeps memory bounded for large
    // packets.
    if (pending.size() >= (1u << 20)) flush();
  }
  flush();
  if (std::fclose(out.release()) != 0) throw std::runtime_error("cannot write " + path);
  return result;
}

// A random packet with default options, where about percent of every hundred messages carry
// "Kilroy".
RandomResult writeKilroyPacket(const std::string& dir, std::uint64_t seed, std::size_t messages, int percent) {
  RandomOptions options;
  options.seed = seed;
  options.messages = messages;
  options.needle = "Kilroy";
  options.needlePercent = percent;
  return writeRandomPacket(dir, options);
}

// Only sender and lines are set; every other field keeps Message's defaults.
Message messageFrom(std::string sender, std::vector<std::string> lines) {
  Message m;
  m.from = std::move(sender);
  m.lines = std::move(lines);
  return m;
}

}  // namespace packet
