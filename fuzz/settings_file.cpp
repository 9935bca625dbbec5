// PAKSIFT.CFG: any file image decodes without fault, and what it decodes to saves and
// loads back unchanged (load, save, load gives the same settings and the same bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/settings.h"

using namespace common;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ProgramSettings loaded = decodeSettings(bytes);
  const std::string saved = encodeSettings(loaded);
  const ProgramSettings again = decodeSettings(saved);
  if (encodeSettings(again) != saved) std::abort();
  if (again.inputDirectory != loaded.inputDirectory || again.outputDirectory != loaded.outputDirectory ||
      again.archiverName != loaded.archiverName || again.unarchiverName != loaded.unarchiverName ||
      again.searchStringList != loaded.searchStringList || again.colors != loaded.colors)
    std::abort();
  return 0;
}
