// Unpacking a packet into ./scanwork, packing it back, emptying the work directory,
// and the DOS shell.
#pragma once
#include <string>

// The work directory and its prefix.
inline constexpr const char* workDirectory = "./scanwork";
inline constexpr const char* workDirPath = "./scanwork/";

// Unpack a packet into ./scanwork (packing a changed previous packet back first).
// 0 means success; otherwise the unarchiver's exit code (-1: it could not be started).
int unpackPacket(const std::string& packetPath);
// Pack ./scanwork back into inputPacket; reports "Archiver Error %d!" itself.
// Returns the archiver's exit code.
int repackPacket();
// Delete every file in ./scanwork.
void cleanWorkDir();
// Alt-Z: hand the terminal to the command interpreter and restore the screen.
void dosShell();
