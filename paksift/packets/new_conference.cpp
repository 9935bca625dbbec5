#include "paksift/packets/new_conference.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "common/popups.h"
#include "paksift/state/program_state.h"
#include "paksift/state/settings_panel.h"
#include "paksift/packets/conference_table.h"
#include "paksift/packets/packet_files.h"
#include "common/confirm.h"
#include "paksift/state/search_settings.h"
#include "platform/atomic_file.h"
#include "platform/files.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool putText(std::FILE* out, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

// Copy up to count lines unchanged; stops early at the end of the input.
bool copyLines(std::FILE* in, std::FILE* out, long count, std::string& line) {
  for (long i = 0; i < count && readControlLine(in, line); ++i) {
    if (!putText(out, line)) return false;
  }
  return true;
}

// Everything up to the end of the input, unchanged.
bool copyRest(std::FILE* in, std::FILE* out, std::string& line) {
  while (readControlLine(in, line)) {
    if (!putText(out, line)) return false;
  }
  return true;
}

// Flush the new file to the disk and close it; false when any of it failed.
bool finishFile(File file) {
  std::FILE* f = file.release();
  bool ok = std::fflush(f) == 0 && !std::ferror(f) && ::fsync(fileno(f)) == 0;
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

// Make a renamed file last across a crash as well.
void syncDirectory(const std::string& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Take the conference added last out of the table again.
void dropLastConference() {
  ConferenceTable& t = conferenceTable;
  if (t.highestIndex < 0) return;
  t.numbers[t.highestIndex] = -1;
  --t.highestIndex;
}

}  // namespace

bool rewriteControlDat(int newNumber) {
  const std::string dir = packetDirectory();
  const std::optional<std::string> original = platform::existingNoCase(dir, "control.dat");
  File in(original ? std::fopen(original->c_str(), "rb") : nullptr);
  if (!in) {
    nastyGram("Unable to Open Original CONTROL.DAT");
    return false;
  }
  const std::string tempPath = platform::findNoCase(dir, "qwktmp.dat");
  File out(std::fopen(tempPath.c_str(), "wb"));
  if (!out) {
    nastyGram("Unable to Open New CONTROL.DAT");
    return false;
  }
  const long highest = conferenceTable.highestIndex;
  std::string line;
  bool written = copyLines(in.get(), out.get(), 10, line);
  readControlLine(in.get(), line);  // the old count, replaced
  written = written && putText(out.get(), std::to_string(highest) + "\r\n");
  written = written && copyLines(in.get(), out.get(), 2 * highest, line);
  written = written && putText(out.get(), std::to_string(newNumber) + "\r\n");
  written = written && putText(out.get(), searchSettings.newConferenceName + "\r\n");
  written = written && copyRest(in.get(), out.get(), line);
  const bool readFailed = std::ferror(in.get()) != 0;
  in.reset();
  // The new file keeps the permissions of the one it replaces.
  struct stat old {};
  if (::stat(original->c_str(), &old) == 0) ::fchmod(fileno(out.get()), old.st_mode & 07777);
  written = finishFile(std::move(out)) && written;
  if (readFailed || !written || std::rename(tempPath.c_str(), original->c_str()) != 0) {
    std::remove(tempPath.c_str());
    nastyGram(readFailed ? "Unable to Open Original CONTROL.DAT" : "Unable to Open New CONTROL.DAT");
    return false;
  }
  syncDirectory(dir);
  return true;
}

namespace {

std::string indexPath(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "%03u.NDX", static_cast<unsigned>(number));
  return platform::findNoCase(packetDirectory(), name);
}

// The listed conference numbers.
std::span<const std::int16_t> listedNumbers() {
  const ConferenceTable& t = conferenceTable;
  const std::size_t count = std::min<std::size_t>(t.highestIndex + 1, t.numbers.size());
  return {t.numbers.data(), t.highestIndex < 0 ? 0 : count};
}

bool numberTaken(int number) {
  const auto listed = listedNumbers();
  return std::find(listed.begin(), listed.end(), number) != listed.end() ||
         platform::pathExists(indexPath(number));
}

// One above the last listed conference; when that number is listed already or has an
// index file, the first number above the highest listed that has neither, so no
// conference or index is ever reused or overwritten.
int newConferenceNumber() {
  const auto listed = listedNumbers();
  const int last = listed.empty() ? -1 : listed.back();
  if (!numberTaken(last + 1)) return last + 1;
  int number = listed.empty() ? 0 : *std::max_element(listed.begin(), listed.end()) + 1;
  while (number <= 32767 && numberTaken(number)) ++number;
  return number;
}

}  // namespace

bool writeConferenceIndex(std::span<const std::uint32_t> matchBlocks, int number) {
  std::string records;
  records.reserve(matchBlocks.size() * 5);
  for (const std::uint32_t block : matchBlocks) {
    for (const std::uint8_t byte : toMbfSingle(block + 1)) records.push_back(static_cast<char>(byte));
    records.push_back(static_cast<char>(number & 0xFF));
  }
  if (!platform::replaceFile(indexPath(number), records).empty()) {
    nastyGram("Unable to create .NDX file!");
    return false;
  }
  return true;
}

void createConference(std::span<const std::uint32_t> matchBlocks) {
  const bool yes =
      batchMode || confirmPrompt(12, 10, 16, 55, "\n        Create New Conference Now? Y/N ");
  if (yes) {
    statusWindow(16, 40, "Working", 1);
    const int number = newConferenceNumber();
    const bool added = number >= 0 && addConference(searchSettings.newConferenceName, number) == number;
    bool done = false;
    if (!added) {
      statusWindow(16, 40, "", 0);
      if (!batchMode) closeConfirmPrompt();
      nastyGram("Too many conferences!");
    } else {
      // The index first, CONTROL.DAT last: a packet never lists a conference without
      // its index, and a failure takes back what was written.
      done = writeConferenceIndex(matchBlocks, number);
      if (done && !rewriteControlDat(number)) {
        std::remove(indexPath(number).c_str());
        done = false;
      }
      if (!done) dropLastConference();
      statusWindow(16, 40, "", 0);
      if (!batchMode) closeConfirmPrompt();
    }
    if (done) {
      packetChanged = 1;
      messagePopup("Conference Created.");
    }
  }
  if (!batchMode) {
    searchSettings.outputMethod = OutputScreen;
    showSettingsPanel();
  }
}
