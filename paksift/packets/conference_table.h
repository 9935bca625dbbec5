// Conference numbers and names of the loaded packet, and the packet's identity.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace paksift::packets {

constexpr int maxConferences = 2001;

struct ConferenceTable {
  std::int16_t highestIndex = 0;       // index of the last entry
  std::vector<std::int16_t> numbers;   // maxConferences + 1 slots; -1 after the last entry
  std::vector<std::string> names;      // maxConferences + 1 slots; names kept whole
  std::string boardName;
  std::string packetId;
};

extern ConferenceTable conferenceTable;

// Allocate the storage for maxConferences entries (start-up). False when it fails.
bool allocateConferenceTable();
void freeConferenceTable();
// Start values: no packet loaded, highestIndex 0, storage allocated (tests).
void resetConferenceTable();
// One line of CONTROL.DAT as stored, its line end included; false at the end of the file.
bool readControlLine(std::FILE* file, std::string& line);

// Read CONTROL.DAT from an open file into the table; shows nothing. A file too short to
// list a conference leaves every one unknown. False when it lists more conferences than
// the table holds (the first ones are kept).
bool readConferences(std::FILE* file);
// Load CONTROL.DAT from a directory prefix ending in '/' (or "./"); in REP mode
// (searchSettings.packetKind 2) find the reply file there. False when a failure was
// reported (no CONTROL.DAT for a message packet, more conferences than the table holds).
bool loadConferences(std::string_view dirPrefix);
// The name of the first entry with this number, or "--?--".
std::string_view conferenceName(int number);
bool isConferenceNameUsed(std::string_view name);
// Append an entry numbered one above the last listed entry; returns the number, or -1
// when the table is full.
int addConference(std::string_view name);
// Append an entry with the given number; returns it, or -1 when the table is full or
// the number does not fit.
int addConference(std::string_view name, int number);
// Names of entries 0..highestIndex, for pick lists.
std::vector<std::string> conferenceNames();
// Whether the table lists at least one conference of the packet (not only the "--?--"
// stand-ins of a packet without a usable CONTROL.DAT).
bool hasConferences();

}  // namespace paksift::packets
