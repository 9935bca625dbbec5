/*
 * Test helpers that run a program in a temporary directory with its output streams captured, build
 * small archives from in-memory entries with libarchive's writer, and list a directory's files for
 * comparison with archive contents. runTool spawns the program without a shell and waits for it.
 * It sends stdout and stderr to files in the directory, then reads those files back and deletes
 * them. writeArchive picks ZIP or gzip-compressed tar and delegates to writeArchiveAs, which
 * writes each entry's header and then its bytes.
 */
#include "tools/tool_run.h"

#include <archive.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "support/packet_builder.h"
#include "support/run_program.h"

extern char** environ;

namespace fs = std::filesystem;

ToolRun runTool(const std::string& tool, const std::vector<std::string>& args, const TempDir& dir) {
  // A tool name without a leading '/' is resolved through builtProgram. The argv pointers below
  // point into words, so words must stay alive until the spawn returns.
  std::vector<std::string> words{tool.starts_with('/') ? tool : builtProgram(tool)};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // Both capture files are opened with O_TRUNC, so output left by an earlier run in the same
  // directory never mixes in.
  std::string outPath = dir.file(".run-out"), errPath = dir.file(".run-err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The directory change is queued after the two opens, so the child starts in dir and relative
  // arguments such as "P.QWK" resolve there.
  posix_spawn_file_actions_addchdir_np(&actions, dir.path.c_str());
  ToolRun run;
  pid_t pid = 0;
  int rc = posix_spawn(&pid, words[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // When the spawn fails, run keeps exit -1 and empty out and err.
  if (rc != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal also reports -1, the same as one that never started.
  run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = packet::readFile(outPath);
  run.err = packet::readFile(errPath);
  // Removing the capture files keeps them out of later listings of dir.
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return run;
}

void writeArchiveAs(const std::string& path, const std::vector<Entry>& entries, int format,
                    const std::vector<int>& filters, const std::string& options) {
  archive* a = archive_write_new();
  // ar has no writer by format code; its System V variant is what GNU ar writes.
  const int set = format == ARCHIVE_FORMAT_AR_GNU ? archive_write_set_format_ar_svr4(a) : archive_write_set_format(a, format);
  if (set != ARCHIVE_OK) throw std::runtime_error("cannot write that format");
  for (int filter : filters) archive_write_add_filter(a, filter);
  if (!options.empty()) archive_write_set_options(a, options.c_str());
  archive_write_open_filename(a, path.c_str());
  for (const Entry& in : entries) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, in.name.c_str());
    archive_entry_set_filetype(e, in.type);
    archive_entry_set_perm(e, 0644);
    if (!in.link.empty()) archive_entry_set_symlink(e, in.link.c_str());
    // Only regular files carry a size; directories and symlinks are written with size 0, so no
    // data is expected for them.
    archive_entry_set_size(e, in.type == AE_IFREG ? static_cast<la_int64_t>(in.data.size()) : 0);
    archive_write_header(a, e);
    if (!in.data.empty()) archive_write_data(a, in.data.data(), in.data.size());
    archive_entry_free(e);
  }
  // This close result is the only write result checked here.
  if (archive_write_close(a) != ARCHIVE_OK) throw std::runtime_error("cannot write " + path);
  archive_write_free(a);
}

void writeArchive(const std::string& path, const std::vector<Entry>& entries, bool tarGz) {
  // tar.gz is written as restricted pax with the gzip filter, and ZIP with no filter and the
  // writer's default options.
  if (tarGz)
    writeArchiveAs(path, entries, ARCHIVE_FORMAT_TAR_PAX_RESTRICTED, {ARCHIVE_FILTER_GZIP});
  else
    writeArchiveAs(path, entries, ARCHIVE_FORMAT_ZIP, {});
}

ArchiveEntries directoryFiles(const std::string& dir) {
  ArchiveEntries files;
  for (const auto& f : fs::directory_iterator(dir))
    if (f.is_regular_file()) files.emplace_back(f.path().filename().string(), packet::readFile(f.path().string()));
  // Sorting name/bytes pairs orders them by name first, the same order sorted() gives.
  std::sort(files.begin(), files.end());
  return files;
}

// Takes the list by value, so the caller's copy stays in its own order.
ArchiveEntries sorted(ArchiveEntries e) {
  std::sort(e.begin(), e.end());
  return e;
}
