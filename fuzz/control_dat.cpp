// CONTROL.DAT: loaded into the conference table, then a new conference added to it
// (index and rewrite) by a scan over a small message file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_packet.h"
#include "paksift/state/search_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string messages = fuzz::oneMessageFile();
  fuzz::prepareRun();
  searchSettings.searchString1 = "hello";
  searchSettings.newConferenceName = "Fuzzed";
  const std::string_view control(reinterpret_cast<const char*>(data), size);
  fuzz::scanWithEveryOutput(messages, control);
  return 0;
}
