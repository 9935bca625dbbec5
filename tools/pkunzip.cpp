// pkunzip PACKET DIR: unpack every file of an archive flat into DIR.
#include <cstdio>

#include "tools/archive_unpack.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pkunzip PACKET DIR\n");
    return 1;
  }
  tools::UnpackResult result = tools::unpackArchive(argv[1], argv[2]);
  if (result.status != 0) {
    std::fprintf(stderr, "pkunzip: %s: %s\n", argv[1], result.error.c_str());
    return result.status;
  }
  std::printf("pkunzip: %d files from %s into %s\n", result.files, argv[1], argv[2]);
  return 0;
}
