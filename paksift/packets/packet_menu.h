// The "Input Packet" pull-down: the source directory and packet picker, and the names
// of the archiver and the unarchiver.
#pragma once
#include <string>

namespace paksift::packets {

// The packet whose files are in the work directory now; "xxx" when none.
extern std::string unpackedPacket;

// The pull-down of the bar's "Input Packet" item.
void inputPacketMenu();
// "Select File": the source directory entry, then pickPacket.
void enterSourceDirectory();
// List the packet files of inputDirectory; unpack the chosen one and load its conferences.
void pickPacket();
// "Archiver" (unarchiver false) or "De-Archiver" (true): edit the program's name.
void enterArchiverName(bool unarchiver);

// Start values (tests).
void resetPacketMenu();

}  // namespace paksift::packets
