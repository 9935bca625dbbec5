#include "paksift/packets/new_conference.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "common/confirm.h"
#include "common/popups.h"
#include "paksift/packets/archiver.h"
#include "paksift/packets/conference_table.h"
#include "paksift/qwk/packet_files.h"
#include "paksift/state/program_state.h"
#include "paksift/state/search_settings.h"
#include "paksift/state/settings_panel.h"
#include "platform/atomic_file.h"
#include "platform/files.h"

namespace paksift::packets {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Copy up to count lines unchanged; false when the input ends first.
bool copyLines(std::FILE* in, std::string& out, long count, std::string& line) {
  for (long i = 0; i < count; ++i) {
    if (!readControlLine(in, line)) return false;
    out += line;
  }
  return true;
}

// Everything up to the end of the input, unchanged.
void copyRest(std::FILE* in, std::string& out, std::string& line) {
  while (readControlLine(in, line)) out += line;
}

// Take the conference added last out of the table again.
void dropLastConference() {
  ConferenceTable& t = conferenceTable;
  if (t.highestIndex < 0) return;
  t.numbers[t.highestIndex] = -1;
  --t.highestIndex;
}

}  // namespace

std::optional<std::string> controlDatWithConference(std::FILE* in, long highest, int newNumber,
                                                    std::string_view name) {
  std::string next, line;
  // Ten lines, the count line and the pairs before the new one must all be there:
  // a file cut short or with line ends that are not line feeds is not rewritten.
  if (!copyLines(in, next, 10, line) || !readControlLine(in, line)) return std::nullopt;
  // New lines end the way the file's own do.
  const std::string_view lineEnd = line.ends_with("\r\n") || !line.ends_with("\n") ? "\r\n" : "\n";
  next.append(std::to_string(highest)).append(lineEnd);
  if (!copyLines(in, next, 2 * highest, line)) return std::nullopt;
  if (!next.ends_with('\n')) next.append(lineEnd);  // the file's last line had no line end
  next.append(std::to_string(newNumber)).append(lineEnd);
  next.append(name).append(lineEnd);
  copyRest(in, next, line);
  return next;
}

bool rewriteControlDat(int newNumber) {
  const std::string dir = state::packetDirectory();
  const std::optional<std::string> original = platform::existingNoCase(dir, "control.dat");
  File in(original ? std::fopen(original->c_str(), "rb") : nullptr);
  if (!in) {
    common::nastyGram("Unable to Open Original CONTROL.DAT");
    return false;
  }
  // The new CONTROL.DAT is written as qwktmp.dat and renamed over the old one only
  // when complete.
  platform::AtomicFile out(*original, platform::findNoCase(dir, "qwktmp.dat"));
  if (out.fd() < 0) {
    common::nastyGram("Unable to Open New CONTROL.DAT");
    return false;
  }
  const std::optional<std::string> next = controlDatWithConference(
      in.get(), conferenceTable.highestIndex, newNumber, state::searchSettings.newConferenceName);
  const bool readFailed = std::ferror(in.get()) != 0;
  in.reset();
  if (!readFailed && !next) {
    common::nastyGram("CONTROL.DAT is damaged; no conference was added!");
    return false;
  }
  if (readFailed || !out.write(*next) || !out.commit().empty()) {
    common::nastyGram(readFailed ? "Unable to Open Original CONTROL.DAT"
                                 : "Unable to Open New CONTROL.DAT");
    return false;
  }
  return true;
}

namespace {

std::string indexPath(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "%03u.NDX", static_cast<unsigned>(number));
  return platform::findNoCase(state::packetDirectory(), name);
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
    for (const std::uint8_t byte : qwk::toMbfSingle(block + 1))
      records.push_back(static_cast<char>(byte));
    records.push_back(static_cast<char>(number & 0xFF));
  }
  if (!platform::replaceFile(indexPath(number), records).empty()) {
    common::nastyGram("Unable to create .NDX file!");
    return false;
  }
  return true;
}

state::OutputOutcome createConference(std::span<const std::uint32_t> matchBlocks) {
  state::OutputOutcome outcome = state::OutputOutcome::Declined;
  common::ConfirmPrompt prompt(12, 10, 16, 55, "\n        Create New Conference Now? Y/N ");
  if (prompt) {
    common::StatusWindow working(16, 40, "Working");
    const int number = newConferenceNumber();
    const bool added =
        number >= 0 && addConference(state::searchSettings.newConferenceName, number) == number;
    bool done = false;
    bool noted = true;
    if (!added) {
      working.close();
      prompt.close();
      common::nastyGram("Too many conferences!");
    } else {
      // The index first, CONTROL.DAT last: a packet never lists a conference without
      // its index, and a failure takes back what was written.
      noted = noteComingChange();
      done = writeConferenceIndex(matchBlocks, number);
      if (done && !rewriteControlDat(number)) {
        std::remove(indexPath(number).c_str());
        done = false;
      }
      if (!done) {
        dropLastConference();
        noteChangeNotMade();
      }
      working.close();
      prompt.close();
    }
    if (done) {
      state::packetChanged = 1;
      common::messagePopup("Conference Created.");
    }
    outcome = done && noted ? state::OutputOutcome::Done : state::OutputOutcome::Failed;
  }
  if (!common::batchMode) {
    state::searchSettings.outputMethod = state::OutputScreen;
    state::showSettingsPanel();
  }
  return outcome;
}

}  // namespace paksift::packets
