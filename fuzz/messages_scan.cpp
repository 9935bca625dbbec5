// MESSAGES.DAT through the scan, with every output. The first bytes choose the search:
// byte 0 the string from a short list, byte 1 the field, byte 2 the case rule and the
// negation; the rest is the message file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_packet.h"
#include "paksift/state/search_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  constexpr std::array<std::string_view, 6> strings = {"a", "the", "SMITH", "\xE3", " ", "Re:"};
  fuzz::prepareRun();
  searchSettings.searchString1 = std::string(strings[data[0] % strings.size()]);
  searchSettings.searchField1 = static_cast<std::int16_t>(data[1] % 6);
  searchSettings.caseInsensitive = data[2] & 1;
  searchSettings.negationMode = static_cast<std::int16_t>((data[2] >> 1) % 3);
  searchSettings.newConferenceName = "Fuzzed";
  const std::string_view messages(reinterpret_cast<const char*>(data) + 3, size - 3);
  fuzz::scanWithEveryOutput(messages, fuzz::smallControlDat);
  return 0;
}
