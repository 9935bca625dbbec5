#include "fuzz/fuzz_packet.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzz {

namespace {

struct Scratch {
  std::string path;
  Scratch() {
    // In memory where there is such a filesystem: the outputs flush every file they
    // write, which on a disk would slow each run a hundredfold.
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/paksift-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    path = pattern + "/";
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

std::string oneMessageFile() {
  std::string header(128, ' ');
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

const std::string& scratchDir() {
  static Scratch scratch;
  return scratch.path;
}

std::string writeScratch(std::string_view name, std::string_view bytes) {
  std::string path = scratchDir() + std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace fuzz
