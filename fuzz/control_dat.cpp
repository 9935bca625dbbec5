// CONTROL.DAT: loaded into the conference table, then a new conference added to it
// (index and rewrite) by a scan over a small message file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_packet.h"
#include "paksift/state/search_settings.h"

namespace {

// One message (header block plus one text block) in conference 0.
std::string oneMessage() {
  std::string header(128, ' ');
  header[0] = ' ';
  header.replace(1, 7, "1      ");
  header.replace(46, 4, "JOHN");
  header.replace(116, 6, "2     ");
  header[122] = static_cast<char>(0xE1);
  header[123] = 0;
  header[124] = 0;
  std::string text(128, ' ');
  text.replace(0, 6, "hello\xE3");
  return std::string(128, ' ') + header + text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string messages = oneMessage();
  fuzz::prepareRun();
  searchSettings.searchString1 = "hello";
  searchSettings.newConferenceName = "Fuzzed";
  const std::string_view control(reinterpret_cast<const char*>(data), size);
  fuzz::scanWithEveryOutput(messages, control);
  return 0;
}
