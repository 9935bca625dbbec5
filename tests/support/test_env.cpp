/*
 * Implements EnvGuard, which saves a variable before changing it and restores or unsets it on
 * destruction, and readArchive, which lists an archive in any format and compression libarchive
 * supports.
 */
#include "support/test_env.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

EnvGuard::EnvGuard(const char* n, const char* value) : name(n) {
  if (const char* v = std::getenv(n)) old = v;
  if (value)
    setenv(n, value, 1);
  else
    unsetenv(n);
}

EnvGuard::~EnvGuard() {
  if (old)
    setenv(name.c_str(), old->c_str(), 1);
  else
    unsetenv(name.c_str());
}

ArchiveEntries readArchive(const std::string& path) {
  std::unique_ptr<archive, int (*)(archive*)> a(archive_read_new(), archive_read_free);
  archive_read_support_format_all(a.get());
  archive_read_support_filter_all(a.get());
  if (archive_read_open_filename(a.get(), path.c_str(), 10240) != ARCHIVE_OK)
    throw std::runtime_error("cannot read " + path);
  ArchiveEntries entries;
  archive_entry* e = nullptr;
  // Reading stops at the first header that is not ARCHIVE_OK, end or error, returning the entries
  // read so far; entries without data, such as directories, get empty bytes.
  while (archive_read_next_header(a.get(), &e) == ARCHIVE_OK) {
    std::string data;
    char buf[8192];
    la_ssize_t n;
    while ((n = archive_read_data(a.get(), buf, sizeof buf)) > 0) data.append(buf, static_cast<std::size_t>(n));
    entries.emplace_back(archive_entry_pathname(e), data);
  }
  return entries;
}
