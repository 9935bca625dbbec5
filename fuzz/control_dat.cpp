// CONTROL.DAT from memory: read into the conference table, looked up, a conference added
// and the file rewritten with it, and the rewritten text read back. Nothing is shown and
// nothing is written to a disk.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "paksift/packets/conference_table.h"
#include "paksift/packets/new_conference.h"

using namespace paksift::packets;

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A stream over the bytes (an empty one reads as a file at its end).
File memoryStream(std::string_view bytes) {
  static char none = 0;
  File file(bytes.empty() ? fmemopen(&none, 1, "rb") : fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb"));
  if (!file) std::abort();
  if (bytes.empty()) std::fgetc(file.get());
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view control(reinterpret_cast<const char*>(data), size);
  resetConferenceTable();
  (void)readConferences(memoryStream(control).get());
  for (int i = 0; i <= conferenceTable.highestIndex; ++i) (void)conferenceName(conferenceTable.numbers[i]);
  (void)conferenceNames();
  (void)hasConferences();
  const int number = addConference("Fuzzed");
  if (number < 0) return 0;
  const std::optional<std::string> rewritten =
      controlDatWithConference(memoryStream(control).get(), conferenceTable.highestIndex, number, "Fuzzed");
  if (rewritten) (void)readConferences(memoryStream(*rewritten).get());
  return 0;
}
