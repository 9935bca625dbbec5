// What the fuzz targets share: a scratch packet directory the scanner works on in an
// unattended run (/b), with the transcript silenced, and a whole-file writer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// The scratch directory (ending in '/'), made once per process and removed at exit.
const std::string& scratchDir();
// Write bytes to a file of the scratch directory; returns its path.
std::string writeScratch(std::string_view name, std::string_view bytes);
// Unattended run on the scratch directory: batchMode, bypassUnpack, the packet
// directory, outputs into the scratch directory, little memory for matches, standard
// output sent to /dev/null. Leaves the search definition at its start values.
void prepareRun();
// A CONTROL.DAT listing conferences 0 and 1.
inline constexpr std::string_view smallControlDat =
    "Fuzz BBS\r\nTown\r\n555-1212\r\nSysop\r\n1,FUZZ\r\n01-01-1995,10:00:00\r\nUSER\r\n\r\n0\r\n0\r\n"
    "1\r\n0\r\nMain Board\r\n1\r\nChat\r\n";
// A message file of one message (a header and one text block, conference 0, from JOHN,
// text "hello").
std::string oneMessageFile();
// Runs one scan with each output method that stays inside the scratch directory:
// screen (nothing shown in a batch run), text file, new conference, nitwit filter.
// MESSAGES.DAT and CONTROL.DAT are written afresh before each.
void scanWithEveryOutput(std::string_view messagesDat, std::string_view controlDat);

}  // namespace fuzz
