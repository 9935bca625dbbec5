// The "Create Conference" output: the scan's matches become a new conference of the
// packet itself, a CONTROL.DAT entry plus an NDX index pointing at the messages.
#pragma once
#include <cstdint>
#include <span>

#include "paksift/state/output_outcome.h"

// Ask (unless batchMode), then add the conference newConferenceName to the table and to
// CONTROL.DAT and write its index of every match; reports with pop-ups. Unless batchMode,
// the output method returns to Screen and the settings panel is redrawn.
OutputOutcome createConference(std::span<const std::uint32_t> matchBlocks);
// Add the table's last entry (number newNumber, newConferenceName) to CONTROL.DAT in the
// packet directory. The file is replaced only when the new one is complete; false (after
// a NastyGram) when it could not be.
bool rewriteControlDat(int newNumber);
// Write <number>.NDX in the packet directory: one record per match block. False (after a
// NastyGram) when it could not be written.
bool writeConferenceIndex(std::span<const std::uint32_t> matchBlocks, int number);
