// The "Create Conference" output: the scan's matches become a new conference of the
// packet itself, a CONTROL.DAT entry plus an NDX index pointing at the messages.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "paksift/state/output_outcome.h"

namespace paksift::packets {

// Ask (unless batchMode), then add the conference newConferenceName to the table and to
// CONTROL.DAT and write its index of every match; reports with pop-ups. Unless batchMode,
// the output method returns to Screen and the settings panel is redrawn.
state::OutputOutcome createConference(std::span<const std::uint32_t> matchBlocks);
// The text of CONTROL.DAT read from `in` with its count line set to `highest` and the
// pair (newNumber, name) inserted after the first `highest` pairs; the rest is copied
// unchanged. Nothing when the file ends before those pairs (cut short, or lines not
// ended by line feeds). Shows nothing; a read error is left in the file's error flag.
std::optional<std::string> controlDatWithConference(std::FILE* in, long highest, int newNumber,
                                                    std::string_view name);
// Add the table's last entry (number newNumber, newConferenceName) to CONTROL.DAT in the
// packet directory. The file is replaced only when the new one is complete; false (after
// a NastyGram) when it could not be.
bool rewriteControlDat(int newNumber);
// Write <number>.NDX in the packet directory: one record per match block. False (after a
// NastyGram) when it could not be written.
bool writeConferenceIndex(std::span<const std::uint32_t> matchBlocks, int number);

}  // namespace paksift::packets
