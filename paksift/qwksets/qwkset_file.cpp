/*
 * Stores saved search settings as fixed 393-byte records in PAKSIFT.SET in the settings directory.
 * makeQwkSetRecord packs the current search and output settings into a record, and recallRecord
 * unpacks one back into them. readQwkSets splits the file into whole records. appendQwkSet and
 * deleteQwkSetAt rewrite the whole file through replaceFile while holding a lock on its directory.
 * Text fields are zero-filled and always keep at least one zero byte, and numbers are
 * little-endian 16-bit words.
 */
#include "paksift/qwksets/qwkset_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/settings.h"
#include "common/settings_directory.h"
#include "paksift/state/search_settings.h"
#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "platform/files.h"

namespace paksift::qwksets {

namespace {

// A text field: the bytes up to the terminator; the rest of the field is zeros.
void putText(QwkSetRecord& record, int offset, int width, std::string_view text) {
  // At most width - 1 bytes are copied, so a terminator always remains: width 8 with "abcdefghij"
  // stores "abcdefg" and a zero.
  auto n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(width - 1));
  std::fill_n(record.begin() + offset, width, 0);
  std::copy_n(text.begin(), n, record.begin() + offset);
}

// Reads at most width - 1 bytes, so a damaged field without a terminator stays bounded.
std::string getText(const QwkSetRecord& record, int offset, int width) {
  const auto* start = reinterpret_cast<const char*>(record.data() + offset);
  return std::string(start, strnlen(start, static_cast<std::size_t>(width - 1)));
}

void putWord(QwkSetRecord& record, int offset, std::int16_t value) {
  // The value is stored as its two's-complement low byte first, so -1 becomes FF FF.
  auto u = static_cast<std::uint16_t>(value);
  record[offset] = static_cast<std::uint8_t>(u & 0xFF);
  record[offset + 1] = static_cast<std::uint8_t>(u >> 8);
}

// The file is just the records laid end to end, with no header.
std::string recordsToBytes(const std::vector<QwkSetRecord>& records) {
  std::string bytes;
  bytes.reserve(records.size() * qwkSetRecordSize);
  for (const auto& r : records) bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
  return bytes;
}

// Held across a read, change and replace of the set file, so that two runs saving at
// once cannot both rewrite the records they read: the lock is on the file's directory
// (the file itself is replaced, the directory stays). A filesystem without locks only
// loses the protection.
platform::FileLock lockSetDirectory(const std::string& path) {
  const auto slash = path.rfind('/');
  platform::FileLock lock;
  // The lock is taken on the directory part with its slash, so "cfg/PAKSIFT.SET" locks "cfg/" and
  // a bare name locks ".". The lock's result is not checked.
  lock.lock(slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1), true);
  return lock;
}

}  // namespace

std::string qwkSetPath() { return common::settingsDirectory() + "PAKSIFT.SET"; }

std::int16_t recordWord(const QwkSetRecord& record, int offset) {
  // Read back as signed, so FF FF gives -1 again, matching putWord.
  return static_cast<std::int16_t>(record[offset] | (record[offset + 1] << 8));
}

// Cuts the text to 65 characters, drops trailing blanks, then pads to at least 25. For example,
// "Daily " becomes "Daily" followed by 20 blanks.
std::string padDescription(std::string_view entry) {
  std::string text(entry.substr(0, 65));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.size() < 25) text.resize(25, ' ');
  return text;
}

QwkSetRecord makeQwkSetRecord(std::string_view description) {
  QwkSetRecord record{};
  const auto& s = state::searchSettings;
  putText(record, qwkset::description, qwkset::descriptionLen, description);
  putText(record, qwkset::outputFile, qwkset::outputFileLen, s.outputFile);
  putText(record, qwkset::outputDirectory, qwkset::outputDirectoryLen,
          common::programSettings.outputDirectory);
  putText(record, qwkset::newConferenceName, qwkset::newConferenceNameLen, s.newConferenceName);
  putText(record, qwkset::searchString1, qwkset::searchStringLen, s.searchString1);
  putText(record, qwkset::searchString2, qwkset::searchStringLen, s.searchString2);
  putWord(record, qwkset::outputMethod, s.outputMethod);
  putWord(record, qwkset::packetKind, s.packetKind);
  putWord(record, qwkset::filterMode, s.filterMode);
  putWord(record, qwkset::caseInsensitive, s.caseInsensitive);
  // The word is always written as 1, and recallRecord does not read it.
  putWord(record, qwkset::alwaysOne, 1);
  putWord(record, qwkset::negationMode, s.negationMode);
  putWord(record, qwkset::logic, s.logic);
  putWord(record, qwkset::searchField1, s.searchField1);
  putWord(record, qwkset::searchField2, s.searchField2);
  return record;
}

std::string recordDescription(const QwkSetRecord& record) {
  return getText(record, qwkset::description, qwkset::descriptionLen);
}

void recallRecord(const QwkSetRecord& record) {
  auto& s = state::searchSettings;
  s.outputFile = getText(record, qwkset::outputFile, qwkset::outputFileLen);
  // Recalling a set also changes the program-wide output directory, not only the search settings.
  common::programSettings.outputDirectory =
      getText(record, qwkset::outputDirectory, qwkset::outputDirectoryLen);
  s.newConferenceName = getText(record, qwkset::newConferenceName, qwkset::newConferenceNameLen);
  s.searchString1 = getText(record, qwkset::searchString1, qwkset::searchStringLen);
  s.searchString2 = getText(record, qwkset::searchString2, qwkset::searchStringLen);
  s.outputMethod = recordWord(record, qwkset::outputMethod);
  s.packetKind = recordWord(record, qwkset::packetKind);
  s.filterMode = recordWord(record, qwkset::filterMode);
  s.caseInsensitive = recordWord(record, qwkset::caseInsensitive);
  s.negationMode = recordWord(record, qwkset::negationMode);
  s.logic = recordWord(record, qwkset::logic);
  s.searchField1 = recordWord(record, qwkset::searchField1);
  s.searchField2 = recordWord(record, qwkset::searchField2);
}

std::optional<std::vector<QwkSetRecord>> readQwkSets(const std::string& path) {
  std::string bytes;
  if (!platform::readWholeFile(path, bytes)) return std::nullopt;
  // Integer division drops a trailing partial record, so 800 bytes give 2 records and the last 14
  // bytes are ignored.
  std::vector<QwkSetRecord> records(bytes.size() / qwkSetRecordSize);
  for (std::size_t i = 0; i < records.size(); ++i)
    std::memcpy(records[i].data(), bytes.data() + i * qwkSetRecordSize, qwkSetRecordSize);
  return records;
}

std::string appendQwkSet(const std::string& path, const QwkSetRecord& record) {
  // The lock lives until return, covering both the read and the replace.
  const platform::FileLock lock = lockSetDirectory(path);
  std::vector<QwkSetRecord> records;
  // A missing file starts an empty list, so the first save creates it with one record.
  if (platform::pathExists(path)) {
    auto old = readQwkSets(path);
    if (!old) return std::string(qwkSetReadError);
    records = std::move(*old);
  }
  // Rewriting only whole records drops a damaged trailing fragment, which would
  // otherwise shift the new record off the 393-byte grid and make it unreadable.
  records.push_back(record);
  if (!platform::replaceFile(path, recordsToBytes(records)).empty()) return std::string(qwkSetWriteError);
  return "";
}

std::string appendToSetFile(const QwkSetRecord& record) {
  // The settings directory is made first, and a failure there is reported as a write error.
  if (!common::makeSettingsDirectory().empty()) return std::string(qwkSetWriteError);
  return appendQwkSet(qwkSetPath(), record);
}

std::string deleteQwkSetAt(const std::string& path, std::size_t index, const QwkSetRecord* expected) {
  const platform::FileLock lock = lockSetDirectory(path);
  auto records = readQwkSets(path);
  if (!records) return std::string(qwkSetReadError);
  // Another run may have rewritten the file since the list was shown.
  if (index >= records->size() || (expected != nullptr && (*records)[index] != *expected))
    return std::string(qwkSetChangedError);
  records->erase(records->begin() + static_cast<std::ptrdiff_t>(index));
  if (records->empty()) {
    // Deleting the last record removes the file itself, which runBatch then reports as "no QwkSets
    // defined".
    if (std::remove(path.c_str()) != 0) return std::string(qwkSetWriteError);
    return "";
  }
  if (!platform::replaceFile(path, recordsToBytes(*records)).empty()) return std::string(qwkSetWriteError);
  return "";
}

}  // namespace paksift::qwksets
