// pkunzip [--] PACKET DIR: unpack every file of an archive flat into DIR. "--" ends the
// options (there are none), so a packet name beginning with '-' is still a name.
#include <cstdio>
#include <cstring>

#include "tools/archive_entries.h"
#include "tools/archive_unpack.h"

int main(int argc, char** argv) {
  int first = argc > 1 && std::strcmp(argv[1], "--") == 0 ? 2 : 1;
  if (argc - first != 2) {
    std::fprintf(stderr, "usage: pkunzip [--] PACKET DIR\n");
    return 1;
  }
  const char* packet = argv[first];
  const char* dir = argv[first + 1];
  tools::UnpackResult result = tools::unpackArchive(packet, dir);
  if (result.status != 0) {
    std::fprintf(stderr, "pkunzip: %s: %s\n", tools::printable(packet).c_str(), tools::printable(result.error).c_str());
    return result.status;
  }
  std::printf("pkunzip: %d files from %s into %s\n", result.files, tools::printable(packet).c_str(),
              tools::printable(dir).c_str());
  return 0;
}
