// PAKSIFT.SET: every complete record recalled and run against a small packet, as the
// unattended run does. Output files are kept inside the scratch directory and the
// printer is never used.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_packet.h"
#include "paksift/qwksets/qwkset_file.h"
#include "paksift/search/scan.h"
#include "paksift/state/search_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::prepareRun();
  const std::string path =
      fuzz::writeScratch("PAKSIFT.SET", std::string(reinterpret_cast<const char*>(data), size));
  auto sets = readQwkSets(path);
  if (!sets) return 0;
  for (const QwkSetRecord& record : *sets) {
    (void)recordDescription(record);
    recallRecord(record);
    searchSettings.outputFile = fuzz::scratchDir() + "OUT.TXT";
    if (searchSettings.outputMethod == OutputPrinter) searchSettings.outputMethod = OutputScreen;
    fuzz::writeScratch("MESSAGES.DAT", std::string(128, ' '));
    fuzz::writeScratch("CONTROL.DAT", fuzz::smallControlDat);
    scanPacket();
  }
  return 0;
}
