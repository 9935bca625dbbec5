// A temporary directory for one test, removed with everything in it at the end of the
// scope. With enter = true the test also works inside it: the current directory is
// changed to it and changed back afterwards.
#pragma once
#include <string>
#include <string_view>

struct TempDir {
  std::string path;          // absolute, without a trailing '/'
  std::string previousDir;   // set when entered

  explicit TempDir(bool enter = false);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory with a trailing '/', as packet directory prefixes are written.
  std::string prefix() const { return path + "/"; }
  // The path of a name inside the directory.
  std::string file(std::string_view name) const { return prefix() + std::string(name); }
  // Make a subdirectory; returns its path with a trailing '/'.
  std::string subdir(std::string_view name) const;
};
