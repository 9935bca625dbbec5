// Changes that were never packed back: the note in the work directory that marks them,
// and the move that puts such a directory out of the next unpack's way.
#pragma once
#include <string>

namespace paksift::packets {

// The work directory holds a note: its files are changes of a packet that were not
// packed back, and no unpack or clean-up may empty it.
bool workDirHoldsKeptChanges();
// Writes the note naming the packet the changes belong to (idempotent). The note is a
// directory, which no packet entry can be (the unarchiver unpacks regular files only).
// Returns "" or what failed.
std::string writeKeepNote(const std::string& packetPath);
// Removes the note once the changes are packed back.
void removeKeepNote();
// Moves the work directory aside to the first free ./scanwork-keptN; the new name, or
// "" when it could not be moved.
std::string moveWorkDirAside();

}  // namespace paksift::packets
