// Fast raw deflate, inflate and CRC-32 (ISA-L) for the ZIP entries the stand-ins write
// and read. Both directions stream through fixed buffers, so memory stays flat
// whatever the size of an entry.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

struct isal_zstream;
struct inflate_state;

namespace tools {

// The CRC-32 of ZIP and gzip, continued from crc (0 to start).
std::uint32_t crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes);

// Receives output bytes; false stops the stream (the sink has recorded why).
using ByteSink = std::function<bool(std::span<const std::uint8_t>)>;

// A raw deflate stream: feed() the input in pieces, then finish().
class Deflater {
 public:
  Deflater();
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  // Compresses input, passing what is ready to sink; last ends the stream.
  bool feed(std::span<const std::uint8_t> input, bool last, const ByteSink& sink);
  // Starts a new stream (the buffers are kept).
  void reset();

 private:
  std::unique_ptr<isal_zstream> stream_;
  std::unique_ptr<std::uint8_t[]> levelBuffer_, out_;
};

// A raw deflate stream being inflated, with the CRC-32 of its output.
class Inflater {
 public:
  Inflater();
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  // Inflates input, passing the output to sink. False on damaged data (error() says
  // so) or when the sink stops.
  bool feed(std::span<const std::uint8_t> input, const ByteSink& sink);
  // True once the end of the deflate stream has been read.
  bool finished() const;
  // Starts a new stream (the buffers are kept).
  void reset();
  std::uint32_t crc() const;
  const std::string& error() const { return error_; }

 private:
  std::unique_ptr<inflate_state> state_;
  std::unique_ptr<std::uint8_t[]> out_;
  std::string error_;
};

}  // namespace tools
