// The entries of a packet being unpacked, whatever its format: a ZIP of stored and
// deflated entries is read here (ISA-L inflate and CRC-32), anything else by libarchive.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "tools/archive_deflate.h"
#include "tools/archive_entries.h"

namespace tools {

class EntrySource {
 public:
  virtual ~EntrySource() = default;
  // Steps to the next entry; false at the end or on damage (error() non-empty).
  virtual bool next() = 0;
  virtual EntryCheck check() = 0;
  // The size the archive declares for the entry (0 when unknown).
  virtual std::uint64_t declaredSize() = 0;
  // Passes the entry's contents to sink; false on damage or when the sink stops.
  virtual bool contents(const ByteSink& sink) = 0;
  // The entry's name as stored, for messages.
  virtual std::string rawName() = 0;
  virtual std::string error() = 0;
};

// Reads the archive in fd from its start; null with error set when it is no archive.
std::unique_ptr<EntrySource> openEntries(int fd, std::string& error);

}  // namespace tools
