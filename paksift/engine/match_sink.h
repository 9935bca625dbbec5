// Where a scan hands its matches, one at a time and in file order.
#pragma once
#include <cstddef>
#include <cstdint>

#include "paksift/qwk/packet_files.h"

namespace paksift::engine {

class MatchSink {
 public:
  virtual ~MatchSink() = default;
  // A message matched: the block index of its header and the header (with the effective
  // conference number stored). False when no more are wanted: the scan ends there.
  virtual bool matched(std::uint32_t headerBlock, const qwk::MessageHeader& header) = 0;
  // Whether matched() looks at the header. When not, it may be given a blank one: a
  // reading thread that holds matches back to hand over later keeps only their blocks.
  virtual bool wantsHeaders() const { return true; }
  // How many more matches matched() takes at most, asked when a scan starts: a reading
  // thread holds back no more.
  virtual std::size_t room() const { return SIZE_MAX; }
};

}  // namespace paksift::engine
