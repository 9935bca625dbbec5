/*
 * Holds the packet's conference list as parallel arrays of numbers and names, sized
 * maxConferences+1. highestIndex marks the last used entry, and a -1 number follows it.
 * loadConferences opens CONTROL.DAT and parses the board name, packet id and number/name pairs. A
 * file that is too short leaves every entry reading as "--?--". For reply packets, the id and
 * board name come from the first *.msg file instead. The lookups scan indexes 0..highestIndex,
 * bounded by the vector size, so a freed table simply finds nothing. addConference appends after
 * the last entry.
 */
#include "paksift/packets/conference_table.h"

#include <algorithm>
#include <new>

#include "common/popups.h"
#include "paksift/state/search_settings.h"
#include "platform/files.h"

namespace paksift::packets {

// Shared with other files; toggles.cpp reads packetId from it.
ConferenceTable conferenceTable;

namespace {

// Returned for any number the table does not list.
constexpr std::string_view unknownName = "--?--";
// What one line read of CONTROL.DAT holds; line 1 holds less.
constexpr std::size_t lineLimit = 79;
constexpr std::size_t boardNameLimit = 74;

// The text of a line: up to its first carriage return (or line feed, or NUL), at most
// limit characters.
std::string lineText(std::string_view line, std::size_t limit) {
  // Cut first, then stopped at the first CR, LF or NUL. The three-character view is needed because
  // a plain literal would end at the NUL; "MAIN\r\n" gives "MAIN".
  line = line.substr(0, std::min(limit, line.size()));
  const std::size_t stop = line.find_first_of(std::string_view("\r\n\0", 3));
  return std::string(line.substr(0, stop));
}

// A decimal number as the C library's atol reads it: leading white space, a sign, digits.
long decimalValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Once value reaches 1,000,000,000, further digits are ignored.
    if (value < 1'000'000'000) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

void ensureAllocated() {
  // Reallocates only a table smaller than full, such as one freed by freeConferenceTable; a full
  // table keeps its contents.
  if (conferenceTable.numbers.size() < maxConferences + 1) allocateConferenceTable();
}

// Every conference reads as unknown; highestIndex keeps its value.
void fillUnknown() {
  std::fill(conferenceTable.numbers.begin(), conferenceTable.numbers.end(), std::int16_t{-1});
  std::fill(conferenceTable.names.begin(), conferenceTable.names.end(), std::string(unknownName));
}

// Read CONTROL.DAT from an open file. False when it ends before line 11 or before the
// first pair. `tooMany` is set when it lists more conferences than the table holds (the
// first ones are kept).
bool readControlDat(std::FILE* file, bool& tooMany) {
  ConferenceTable& t = conferenceTable;
  std::string line;
  // Cleared first, so a file that ends early leaves both empty.
  t.boardName.clear();
  t.packetId.clear();
  if (!readControlLine(file, line)) return false;
  t.boardName = lineText(line, boardNameLimit);
  for (int n = 2; n <= 11; ++n) {
    if (!readControlLine(file, line)) return false;
    if (n == 5) {
      const std::string text = lineText(line, lineLimit);
      const std::size_t comma = text.find(',');
      if (comma != std::string::npos) t.packetId = text.substr(comma + 1);
    }
  }
  long highest = decimalValue(lineText(line, lineLimit));
  if (highest < 0) {
    // A negative count lists no conferences at all.
    t.highestIndex = -1;
    t.numbers[0] = -1;
    return true;
  }
  // Clamped, so at most maxConferences pairs are read and the terminator index stays within
  // maxConferences.
  if (highest > maxConferences - 1) {
    tooMany = true;
    highest = maxConferences - 1;
  }
  int pairs = 0;
  std::string name;
  // Stops after highest+1 pairs, at the end of the file, or when a number line has no name line
  // after it.
  while (pairs <= highest && readControlLine(file, line) && readControlLine(file, name)) {
    t.numbers[pairs] = static_cast<std::int16_t>(decimalValue(lineText(line, lineLimit)));
    t.names[pairs] = lineText(name, lineLimit);
    ++pairs;
    // A -1 after each pair keeps the list terminated even if reading stops early.
    t.numbers[pairs] = -1;
  }
  if (pairs == 0) return false;
  t.highestIndex = static_cast<std::int16_t>(pairs - 1);
  return true;
}

// Takes the first match, drops its directory, and keeps its name up to the first dot, so
// "./scanwork/MYBBS.MSG" gives "MYBBS". With no match, both id and board name end up empty.
void findReplyFile(std::string_view dirPrefix) {
  const std::vector<std::string> replies = platform::listMatching(dirPrefix, "*.msg");
  conferenceTable.packetId.clear();
  if (!replies.empty()) {
    std::string_view name = replies.front();
    const std::size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    conferenceTable.packetId = std::string(name.substr(0, name.find('.')));
  }
  conferenceTable.boardName = conferenceTable.packetId;
}

}  // namespace

// Keeps the line feed in line. Returns false only when the file ends before any character; a last
// line without a line feed is still returned.
bool readControlLine(std::FILE* file, std::string& line) {
  line.clear();
  int c;
  while ((c = std::getc(file)) != EOF) {
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !line.empty();
}

// The extra slot holds the -1 that follows the last entry. Any existing contents are replaced.
bool allocateConferenceTable() {
  try {
    conferenceTable.numbers.assign(maxConferences + 1, std::int16_t{-1});
    conferenceTable.names.assign(maxConferences + 1, std::string());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Empty vectors make every lookup end at once; ensureAllocated allocates again before the next
// write.
void freeConferenceTable() {
  conferenceTable.numbers = {};
  conferenceTable.names = {};
}

void resetConferenceTable() {
  conferenceTable = ConferenceTable{};
  allocateConferenceTable();
}

// Returns false only when CONTROL.DAT lists too many conferences. A file too short to read gives
// unknown entries but still returns true.
bool readConferences(std::FILE* file) {
  ensureAllocated();
  bool tooMany = false;
  if (!readControlDat(file, tooMany)) fillUnknown();
  return !tooMany;
}

bool loadConferences(std::string_view dirPrefix) {
  ensureAllocated();
  const std::optional<std::string> path = platform::existingNoCase(dirPrefix, "control.dat");
  std::FILE* file = path ? std::fopen(path->c_str(), "rb") : nullptr;
  bool reported = false;
  if (file) {
    reported = !readConferences(file);
    std::fclose(file);
    if (reported) common::nastyGram("Exceeded max conferences!");
  } else {
    // A missing CONTROL.DAT is reported only for QWK packets; for reply packets it is silently
    // filled as unknown.
    if (state::searchSettings.packetKind != state::PacketRep) {
      common::nastyGram("Could not find CONTROL.DAT file!");
      reported = true;
    }
    fillUnknown();
  }
  // For reply packets the id and board name come from the file name, replacing whatever
  // CONTROL.DAT gave.
  if (state::searchSettings.packetKind == state::PacketRep) findReplyFile(dirPrefix);
  // False exactly when a NastyGram was shown.
  return !reported;
}

std::string_view conferenceName(int number) {
  const ConferenceTable& t = conferenceTable;
  for (int i = 0; i <= t.highestIndex && i < static_cast<int>(t.numbers.size()); ++i) {
    // The first match wins when a number is listed twice.
    if (t.numbers[i] == number) return t.names[i];
  }
  return unknownName;
}

bool isConferenceNameUsed(std::string_view name) {
  const ConferenceTable& t = conferenceTable;
  for (int i = 0; i <= t.highestIndex && i < static_cast<int>(t.names.size()); ++i) {
    if (t.names[i] == name) return true;
  }
  return false;
}

int addConference(std::string_view name) {
  ensureAllocated();
  const ConferenceTable& t = conferenceTable;
  // The new number is one more than the last entry's number, not the largest: a last entry of 7
  // gives 8, and an empty table gives 0.
  const int last = t.highestIndex >= 0 ? t.numbers[t.highestIndex] : -1;
  return addConference(name, last + 1);
}

int addConference(std::string_view name, int number) {
  ensureAllocated();
  ConferenceTable& t = conferenceTable;
  // A full table returns -1 and is left unchanged.
  if (t.highestIndex >= maxConferences - 1) return -1;
  // The number must fit the table's 16-bit field and name an index file.
  if (number < 0 || number > 32767) return -1;
  ++t.highestIndex;
  t.numbers[t.highestIndex] = static_cast<std::int16_t>(number);
  t.numbers[t.highestIndex + 1] = -1;
  t.names[t.highestIndex] = std::string(name);
  return number;
}

std::vector<std::string> conferenceNames() {
  const ConferenceTable& t = conferenceTable;
  std::vector<std::string> names;
  for (int i = 0; i <= t.highestIndex && i < static_cast<int>(t.names.size()); ++i) {
    names.push_back(t.names[i]);
  }
  return names;
}

bool hasConferences() {
  const ConferenceTable& t = conferenceTable;
  for (int i = 0; i <= t.highestIndex && i < static_cast<int>(t.numbers.size()); ++i) {
    // True when any listed number is non-negative.
    if (t.numbers[i] >= 0) return true;
  }
  return false;
}

}  // namespace paksift::packets
