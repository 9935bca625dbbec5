// Running the archiver stand-ins and making small archives for their tests.
#pragma once
#include <archive_entry.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_env.h"

struct ToolRun {
  int exit = -1;
  std::string out, err;
};

// Runs a built tool (or a program given by its absolute path) in dir with the
// arguments exactly as given (no shell), capturing both output streams.
ToolRun runTool(const std::string& tool, const std::vector<std::string>& args, const TempDir& dir);

struct Entry {
  std::string name;
  std::string data;
  unsigned type = AE_IFREG;
  std::string link;  // symlink target
  Entry(std::string n, std::string d, unsigned t = AE_IFREG, std::string l = {})
      : name(std::move(n)), data(std::move(d)), type(t), link(std::move(l)) {}
};

// Writes an archive of the given entries: ZIP, or gzip-compressed tar.
void writeArchive(const std::string& path, const std::vector<Entry>& entries, bool tarGz = false);
// The same in the libarchive format (ARCHIVE_FORMAT_AR_GNU: System V ar) and filters given, with writer options
// ("zip:compression=store", ...) when options is not empty.
void writeArchiveAs(const std::string& path, const std::vector<Entry>& entries, int format,
                    const std::vector<int>& filters, const std::string& options = {});

// The regular files of a directory with their bytes, sorted by name.
ArchiveEntries directoryFiles(const std::string& dir);
ArchiveEntries sorted(ArchiveEntries e);
