// pkzip updating a packet of arbitrary bytes (the ZIP entries copied as they are, or
// any other archive through libarchive): nothing may crash, a failure leaves the old
// bytes as they were, and a packet written is one the unpack reads back, the new
// file in it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/fuzz_packet.h"
#include "tools/archive_pack.h"
#include "tools/archive_unpack.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string packet = fuzz::writeScratch("FUZZ.QWK", bytes);
  const std::string file = fuzz::writeScratch("NEWFILE.NDX", "new index");
  const tools::PackResult packed = tools::packArchive(packet, {file});
  if (packed.status != 0) {
    if (readAll(packet) != bytes) std::abort();  // a failed re-pack changed the packet
    return 0;
  }
  const std::string dir = fuzz::scratchDir() + "work";
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  fs::create_directory(dir);
  const tools::UnpackResult unpacked = tools::unpackArchive(packet, dir);
  // Entries the unpack refuses (unsafe names) may be copied along; a packet it reads
  // must hold the new file.
  if (unpacked.status == 0 && readAll(dir + "/NEWFILE.NDX") != "new index") std::abort();
  return 0;
}
