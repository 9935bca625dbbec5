// PAKSIFT.SET: saved search definitions, 393-byte records next to the program.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace paksift::qwksets {

constexpr std::size_t qwkSetRecordSize = 393;
using QwkSetRecord = std::array<std::uint8_t, qwkSetRecordSize>;

// Offsets of the record's fields.
namespace qwkset {
constexpr int description = 0, descriptionLen = 100;
constexpr int outputFile = 100, outputFileLen = 80;
constexpr int outputDirectory = 180, outputDirectoryLen = 80;
constexpr int newConferenceName = 260, newConferenceNameLen = 15;
constexpr int searchString1 = 275, searchString2 = 325, searchStringLen = 50;
constexpr int outputMethod = 375;
constexpr int packetKind = 377;
constexpr int filterMode = 379;
constexpr int caseInsensitive = 381;
constexpr int alwaysOne = 383;
constexpr int negationMode = 385;
constexpr int logic = 387;
constexpr int searchField1 = 389;
constexpr int searchField2 = 391;
}  // namespace qwkset

// PAKSIFT.SET in the settings directory, beside PAKSIFT.CFG.
std::string qwkSetPath();

// A description as stored: trailing blanks removed, then filled with blanks to 25.
std::string padDescription(std::string_view entry);
// A record of the current search definition and output directory with a description.
QwkSetRecord makeQwkSetRecord(std::string_view description);
// The description at offset 0, up to its terminator.
std::string recordDescription(const QwkSetRecord& record);
// Copy a record into the search definition and output directory (recalling a set).
void recallRecord(const QwkSetRecord& record);
std::int16_t recordWord(const QwkSetRecord& record, int offset);

// The complete records of a set file, in file order (a trailing part shorter than a
// record is ignored). nullopt when the file does not exist or cannot be read.
std::optional<std::vector<QwkSetRecord>> readQwkSets(const std::string& path);
// The short texts the set file operations report (they fit any pop-up).
inline constexpr std::string_view qwkSetReadError = "Unable to read PAKSIFT.SET!";
inline constexpr std::string_view qwkSetWriteError = "Unable to write PAKSIFT.SET!";
inline constexpr std::string_view qwkSetChangedError = "PAKSIFT.SET has changed; nothing deleted!";

// Append a record. The file is rewritten through a temporary file in the same directory,
// so a failed write leaves the old sets as they were. Returns an error text or "".
std::string appendQwkSet(const std::string& path, const QwkSetRecord& record);
// Append a record to PAKSIFT.SET (qwkSetPath), creating the settings directory on
// the first save. Returns an error text or "".
std::string appendToSetFile(const QwkSetRecord& record);
// Remove the record at an index, only if it still holds `expected` (when given); the
// file is removed when no record remains. Returns an error text or "".
std::string deleteQwkSetAt(const std::string& path, std::size_t index,
                           const QwkSetRecord* expected = nullptr);

}  // namespace paksift::qwksets
