// Program-wide flags and paths set by the command line and read across the program.
#pragma once
#include <cstdint>
#include <string>

#include "common/popup.h"  // batchMode

namespace paksift::state {

// The packet is already unpacked (/b): it is neither unpacked nor re-packed.
extern std::uint16_t bypassUnpack;
// An output wrote into the unpacked packet; it must be packed again.
extern std::uint16_t packetChanged;
// File name of the input packet (a QWK or REP file, or "MESSAGES.DAT" under /b).
extern std::string inputPacket;
// Directory given with /b, ending in '/'; empty means the current directory.
extern std::string workDirPrefix;
// The path the program was started by (argument zero).
extern std::string programPath;

// Set when the run must end before the user ends it (9: memory could not be had); 0
// while it goes on. The main menu and the batch run stop when it is set, and the normal
// shutdown (re-pack of a changed packet, work-directory clean-up) runs before the
// program exits with it.
extern int earlyExitStatus;
// NastyGram "Memory allocation error!", then the run ends early with status 9.
void memoryAllocationError();

// The packet directory: "./scanwork/", or workDirPrefix under /b.
std::string packetDirectory();

// Puts the flags and paths back to their start values (tests).
void resetProgramState();

}  // namespace paksift::state
