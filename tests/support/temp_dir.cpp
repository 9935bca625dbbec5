/*
 * Creates a unique directory with mkdtemp and, on destruction, returns to the saved directory and
 * removes the tree, ignoring errors.
 */
#include "temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

TempDir::TempDir(bool enter) {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/paksift-test-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create " + pattern);
  // canonical resolves any symlink in the base, such as a linked /tmp.
  path = fs::canonical(pattern).string();
  if (enter) {
    previousDir = fs::current_path().string();
    fs::current_path(path);
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!previousDir.empty()) fs::current_path(previousDir, ec);
  // Tests may take write permission away from a directory; give it back first.
  for (auto it = fs::recursive_directory_iterator(path, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Owner rwx is added to each directory first, so that remove_all can delete entries inside
    // ones a test made unwritable.
    if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path, ec);
}

std::string TempDir::subdir(std::string_view name) const {
  const std::string dir = file(name);
  fs::create_directories(dir);
  return dir + "/";
}
