// Unpacking a packet into ./scanwork, packing it back, emptying the work directory,
// and the DOS shell.
#pragma once
#include <string>
#include <string_view>

namespace paksift::packets {

// The work directory and its prefix.
inline constexpr const char* workDirectory = "./scanwork";
inline constexpr const char* workDirPath = "./scanwork/";

// Unpack a packet into ./scanwork (packing a changed previous packet back first).
// 0 means success; otherwise the unarchiver's exit code (-1: it could not be started,
// or ./scanwork could not be used, after a NastyGram saying why).
int unpackPacket(const std::string& packetPath);
// The packet at `path` is the one in ./scanwork, but its file is no longer the one
// unpacked (another program replaced or rewrote it since).
bool unpackedPacketReplaced(const std::string& path);
// A change to the unpacked packet is about to be written: before it is, a note in the
// work directory names the packet, so that no later run empties the changes away should
// this one be killed. A failure to write the note is reported and returns false.
bool noteComingChange();
// The change announced was not made after all: the note goes, unless an earlier change
// of the packet (packetChanged) still needs it.
void noteChangeNotMade();
// Pack ./scanwork back into inputPacket; reports "Archiver Error %d!" itself. On a
// failure the changed files are kept: ./scanwork is moved to ./scanwork-keptN (or, when
// it cannot be, marked so that no unpack empties it) and a NastyGram says where.
// A packet that changed on disk since the unpack is never packed over: the changes are
// kept the same way. Returns the archiver's exit code (-1: not run).
int repackPacket();
// The last line the archiver or unarchiver of the last run wrote (its output is kept
// off the screen); empty when it wrote none.
const std::string& archiverOutputLine();
// The NastyGram "Unarchiver Error 2!" (which = "Unarchiver") or "Archiver Error 2!",
// with the program's own last line below it when it wrote one.
void reportArchiverError(std::string_view which, int code);
// Delete every file in ./scanwork; a link in its place is not followed.
void cleanWorkDir();
// ./scanwork is a real directory that holds no kept changes (nor a packet this run
// refused to unpack there): the shutdown empties and removes it.
bool workDirNeedsCleaning();
// Alt-Z: hand the terminal to the command interpreter and restore the screen.
void dosShell();

}  // namespace paksift::packets
