// ZIP archives read and written by minizip through a stdio stream the caller owns
// (opened on a descriptor it has checked), with the I/O error of each call kept.
#pragma once
#include <minizip/ioapi.h>

#include <cstdio>
#include <memory>
#include <string>

namespace tools {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using StdioFile = std::unique_ptr<std::FILE, FileCloser>;

// A buffered stream on a duplicate of fd ("rb" or "wb"); nullptr with errno set.
StdioFile streamOn(int fd, const char* mode);

// The minizip I/O functions that use stream (which outlives the zip handle).
zlib_filefunc64_def stdioFunctions(std::FILE* stream);

// True when the file starts like a ZIP archive (a local header, or the end record of
// an empty archive).
bool looksLikeZip(std::FILE* stream);

}  // namespace tools
