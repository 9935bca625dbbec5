// PAKSIFT.SET: the set file read from memory, every complete record recalled into the
// search definition, and the search it defines run by the search engine over a message
// file of one message, as the unattended run builds its scans.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_packet.h"
#include "fuzz/memory_file.h"
#include "paksift/engine/scan_message_file.h"
#include "paksift/qwksets/qwkset_file.h"
#include "paksift/search/collect_matches.h"
#include "paksift/state/search_settings.h"

using namespace paksift::engine;
using namespace paksift::qwk;
using namespace paksift::qwksets;
using namespace paksift::search;
using namespace paksift::state;

namespace {

// Takes every match and looks at nothing.
class Ignore : public MatchSink {
 public:
  bool matched(std::uint32_t, const MessageHeader&) override { return true; }
  bool wantsHeaders() const override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::MemoryFile setFile("sets");
  static const fuzz::MemoryFile messageFile("messages");
  static const std::string messages = messageFile.write(fuzz::oneMessageFile());
  resetSearchSettings();
  const auto sets = readQwkSets(setFile.write({reinterpret_cast<const char*>(data), size}));
  if (!sets) return 0;
  for (const QwkSetRecord& record : *sets) {
    (void)recordDescription(record);
    recallRecord(record);
    // The program refuses a search without a first string before it scans.
    if (searchSettings.searchString1.empty()) continue;
    const Matcher matcher(queryFor(searchSettings), [](int number) { return number == 0 ? "Main Board" : "--?--"; });
    Ignore sink;
    (void)scanMessageFile(messages, matcher, sink, ScanOptions{});
  }
  return 0;
}
