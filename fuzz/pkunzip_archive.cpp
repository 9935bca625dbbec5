// pkunzip on arbitrary archive bytes: nothing may crash, and nothing may be written
// outside the target directory or left behind by a refused archive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_packet.h"
#include "tools/archive_unpack.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string packet =
      fuzz::writeScratch("FUZZ.QWK", std::string(reinterpret_cast<const char*>(data), size));
  const std::string dir = fuzz::scratchDir() + "work";
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  fs::create_directory(dir);
  const tools::UnpackResult result = tools::unpackArchive(packet, dir);
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(fuzz::scratchDir())) {
    const std::string name = entry.path().filename().string();
    if (name != "FUZZ.QWK" && name != "work") std::abort();  // written beside the directory
  }
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file() || entry.is_symlink()) std::abort();
    ++files;
  }
  if (result.status != 0 && files != 0) std::abort();  // a failure leaves nothing
  if (result.status == 0 && files != static_cast<std::size_t>(result.files)) std::abort();
  return 0;
}
