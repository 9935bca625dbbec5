// Small helpers shared by tests that touch the process environment or archives.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets (or, with nullptr, unsets) an environment variable for one scope.
struct EnvGuard {
  std::string name;
  std::optional<std::string> old;
  EnvGuard(const char* name, const char* value);
  EnvGuard(const char* name, const std::string& value) : EnvGuard(name, value.c_str()) {}
  ~EnvGuard();
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;
};

// Every entry of an archive as libarchive reads it (name, bytes), in archive order.
// Throws std::runtime_error when the archive cannot be opened.
using ArchiveEntries = std::vector<std::pair<std::string, std::string>>;
ArchiveEntries readArchive(const std::string& path);
