/*
 * Wraps ISA-L for raw deflate streams: a running CRC-32, a Deflater at level 3 and an Inflater
 * that also tracks the gzip-style CRC of what it outputs. Each object allocates its stream state
 * and a 256 KiB output buffer once. Every feed call fills that buffer repeatedly and hands each
 * filled part to the sink. reset re-initialises the stream, so one object can code entry after
 * entry.
 */
#include "tools/archive_deflate.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

namespace tools {

namespace {

constexpr std::size_t outSize = 256 * 1024;
// ISA-L's strongest level: about twice zlib's speed at level 1, within a few percent of
// zlib -6 in size on mail text.
constexpr int deflateLevel = 3;
// ISA-L requires a level buffer of this size for level 3; it must agree with the level set in
// reset.
constexpr std::size_t levelBufferSize = ISAL_DEF_LVL3_DEFAULT;

}  // namespace

std::uint32_t crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
  return crc32_gzip_refl(crc, bytes.data(), bytes.size());
}

Deflater::Deflater()
    : stream_(std::make_unique<isal_zstream>()),
      levelBuffer_(std::make_unique_for_overwrite<std::uint8_t[]>(levelBufferSize)),
      out_(std::make_unique_for_overwrite<std::uint8_t[]>(outSize)) {
  // The constructor resets, so a new object is ready to feed.
  reset();
}

void Deflater::reset() {
  // Level, level buffer and raw mode are set again after every init call.
  isal_deflate_init(stream_.get());
  stream_->level = deflateLevel;
  stream_->level_buf = levelBuffer_.get();
  stream_->level_buf_size = levelBufferSize;
  // IGZIP_DEFLATE writes no gzip or zlib header or trailer, as a ZIP entry needs.
  stream_->gzip_flag = IGZIP_DEFLATE;
}

Deflater::~Deflater() = default;

bool Deflater::feed(std::span<const std::uint8_t> input, bool last, const ByteSink& sink) {
  isal_zstream& s = *stream_;
  s.next_in = const_cast<std::uint8_t*>(input.data());
  s.avail_in = static_cast<std::uint32_t>(input.size());
  s.end_of_stream = last ? 1 : 0;
  do {
    s.next_out = out_.get();
    s.avail_out = outSize;
    if (isal_deflate(&s) != COMP_OK) return false;
    const std::size_t produced = outSize - s.avail_out;
    if (produced > 0 && !sink({out_.get(), produced})) return false;
  } while (s.avail_in > 0 || s.avail_out == 0 || (last && s.internal_state.state != ZSTATE_END));
  return true;
}

Inflater::Inflater()
    : state_(std::make_unique<inflate_state>()), out_(std::make_unique_for_overwrite<std::uint8_t[]>(outSize)) {
  reset();
}

void Inflater::reset() {
  isal_inflate_init(state_.get());
  // Raw deflate without a header, while the gzip CRC of the output is still computed; crc()
  // reports it.
  state_->crc_flag = ISAL_GZIP_NO_HDR;
  error_.clear();
}

Inflater::~Inflater() = default;

bool Inflater::feed(std::span<const std::uint8_t> input, const ByteSink& sink) {
  inflate_state& s = *state_;
  s.next_in = const_cast<std::uint8_t*>(input.data());
  s.avail_in = static_cast<std::uint32_t>(input.size());
  // Once the end of the stream is reached, any input after it is left unread.
  while (!finished()) {
    s.next_out = out_.get();
    s.avail_out = outSize;
    if (isal_inflate(&s) < 0) {
      error_ = "damaged compressed data";
      return false;
    }
    const std::size_t produced = outSize - s.avail_out;
    if (produced > 0 && !sink({out_.get(), produced})) return false;
    // No output and no input left is not an error: true is returned so the caller feeds the next
    // piece.
    if (produced == 0 && s.avail_in == 0) break;  // wants more input
    // No output while both input and output room remain means the decoder cannot advance, so this
    // is reported as damage instead of looping forever.
    if (produced == 0 && s.avail_out != 0 && !finished()) {
      error_ = "damaged compressed data";
      return false;
    }
  }
  return true;
}

bool Inflater::finished() const { return state_->block_state == ISAL_BLOCK_FINISH; }

std::uint32_t Inflater::crc() const { return state_->crc; }

}  // namespace tools
