// Reads the message file strictly forward for the scan. The file is mapped, so a
// message is handed out as a view into the page cache and never copied; pages behind
// the read are let go, so the scan's memory stays flat however large the packet is.
// Where the file cannot be mapped it is read through a large window instead.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace paksift::engine {

// How the message file is read.
struct ReadOptions {
  // Read through the window even where the file could be mapped.
  bool windowed = false;
  // Called with the path each time the file has been mapped (tests: to cut it short then).
  std::function<void(const std::string&)> afterMapping;
};

class MessageFileReader {
 public:
  explicit MessageFileReader(const std::string& path, const ReadOptions& options = {});
  MessageFileReader(const MessageFileReader&) = delete;
  MessageFileReader& operator=(const MessageFileReader&) = delete;
  ~MessageFileReader();

  bool isOpen() const { return fd_ >= 0; }
  std::uint64_t fileSize() const { return fileSize_; }
  bool mapped() const { return map_ != nullptr; }
  // The whole file when it is mapped, else empty.
  std::string_view mappedFile() const { return map_ ? std::string_view(map_, fileSize_) : std::string_view(); }

  // The bytes [offset, offset + length), or as many of them as the file holds. Offsets
  // never go back; a view stays valid until the next call.
  std::string_view fetch(std::uint64_t offset, std::size_t length);

  // The mapped file's pages below `offset` may be let go (done in steps, so it costs
  // little to call often). Offsets never go back.
  void releaseBefore(std::uint64_t offset);

 private:
  std::string_view fetchMapped(std::uint64_t offset, std::size_t length);
  std::string_view fetchWindow(std::uint64_t offset, std::size_t length);

  int fd_ = -1;
  std::uint64_t fileSize_ = 0;
  // Mapped file.
  const char* map_ = nullptr;
  std::uint64_t released_ = 0;  // pages below this offset have been let go
  // Read window.
  std::vector<char> buffer_;
  std::uint64_t bufferStart_ = 0;  // file offset of buffer_[0]
  std::size_t filled_ = 0;
};

}  // namespace paksift::engine
