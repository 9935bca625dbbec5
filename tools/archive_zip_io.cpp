#include "tools/archive_zip_io.h"

#include <unistd.h>

#include <cstring>

namespace tools {

namespace {

// Reads jump between the central directory and each entry's data, and every jump
// outside the buffer refills it: small. Writes go mostly forward: large.
constexpr std::size_t readBuffer = 64 * 1024;
constexpr std::size_t writeBuffer = 1 << 20;

voidpf ZCALLBACK openStream(voidpf opaque, const void*, int) { return opaque; }
// minizip reads headers a byte at a time: the stream is this thread's alone, so its
// lock is skipped.
uLong ZCALLBACK readStream(voidpf, voidpf s, void* buf, uLong size) {
  return static_cast<uLong>(fread_unlocked(buf, 1, size, static_cast<std::FILE*>(s)));
}
uLong ZCALLBACK writeStream(voidpf, voidpf s, const void* buf, uLong size) {
  return static_cast<uLong>(fwrite_unlocked(buf, 1, size, static_cast<std::FILE*>(s)));
}
ZPOS64_T ZCALLBACK tellStream(voidpf, voidpf s) {
  return static_cast<ZPOS64_T>(ftello(static_cast<std::FILE*>(s)));
}
long ZCALLBACK seekStream(voidpf, voidpf s, ZPOS64_T offset, int origin) {
  const int whence = origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END : SEEK_SET;
  return fseeko(static_cast<std::FILE*>(s), static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
}
// The stream belongs to the caller: minizip's close leaves it open.
int ZCALLBACK closeStream(voidpf, voidpf) { return 0; }
int ZCALLBACK streamError(voidpf, voidpf s) { return std::ferror(static_cast<std::FILE*>(s)); }

}  // namespace

StdioFile streamOn(int fd, const char* mode) {
  const int copy = ::dup(fd);
  if (copy < 0) return nullptr;
  StdioFile stream(::fdopen(copy, mode));
  if (!stream) {
    ::close(copy);
    return nullptr;
  }
  std::setvbuf(stream.get(), nullptr, _IOFBF, mode[0] == 'r' ? readBuffer : writeBuffer);
  return stream;
}

zlib_filefunc64_def stdioFunctions(std::FILE* stream) {
  zlib_filefunc64_def f{};
  f.zopen64_file = openStream;
  f.zread_file = readStream;
  f.zwrite_file = writeStream;
  f.ztell64_file = tellStream;
  f.zseek64_file = seekStream;
  f.zclose_file = closeStream;
  f.zerror_file = streamError;
  f.opaque = stream;
  return f;
}

bool looksLikeZip(std::FILE* stream) {
  unsigned char head[4] = {};
  const bool read = std::fread(head, 1, sizeof head, stream) == sizeof head;
  std::rewind(stream);
  return read && head[0] == 'P' && head[1] == 'K' &&
         ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6));
}

}  // namespace tools
