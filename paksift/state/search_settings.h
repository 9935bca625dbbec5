// The current search definition.
#pragma once
#include <cstdint>
#include <string>

enum SearchField : std::int16_t {
  FieldEntireMessage = 0, FieldTo = 1, FieldFrom = 2, FieldSubject = 3, FieldMessageBody = 4,
  FieldConference = 5
};
enum OutputMethod : std::int16_t {
  OutputScreen = 0, OutputAsciiNew = 1, OutputAsciiAppend = 2, OutputPrinter = 3,
  OutputNewConference = 4
};
enum PacketKind : std::int16_t { PacketQwk = 1, PacketRep = 2 };

struct SearchSettings {
  std::string searchString1;       // a leading "!" means NOT; at most 49 bytes
  std::string searchString2;
  std::int16_t searchField1 = 0;
  std::int16_t searchField2 = 0;
  std::int16_t negationMode = 0;   // 0,1 single; 2..5 multiple
  std::int16_t logic = 0;          // 1 AND, 0 OR
  std::int16_t caseInsensitive = 1;
  std::int16_t filterMode = 0;
  std::int16_t outputMethod = 0;
  std::int16_t packetKind = 1;
  std::string outputFile;          // at most 79 bytes
  std::string newConferenceName;   // at most 14 bytes
};

extern SearchSettings searchSettings;

// Start values (newConferenceName "Paksift1" is set by the start-up).
void resetSearchSettings();
