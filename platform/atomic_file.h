// Replacing a file as a whole: the new content goes to a temporary file in the same
// directory, which is flushed to the disk and renamed over the old one only when it is
// complete. A failure leaves the old file as it was and removes the temporary file.
// Where the filesystem allows, the temporary file has no name until it is complete
// (O_TMPFILE), so a killed writer leaves nothing behind; otherwise, and for the
// instant between naming and renaming, it is named ".<target>.tmpXXXXXX" and locked
// while in use, and the next replace of the same target removes such a file that no
// live writer holds.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// The new content of one file, being written. Nothing reaches the target before
// commit(); a scope left without commit removes the temporary file.
class AtomicFile {
 public:
  // The temporary file is unnamed, or gets a unique hidden name beside path.
  explicit AtomicFile(std::string path);
  // The temporary file is tempPath (created or emptied), in the target's directory.
  AtomicFile(std::string path, std::string tempPath);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // The temporary file's descriptor, -1 when it could not be created (see error()).
  int fd() const { return fd_; }
  // Appends bytes; false (and error() set) when they could not all be written.
  bool write(std::string_view bytes);
  // Gives the new file the permissions, and where the process may set them the owner
  // and group, of the old one (or the permissions a new file gets), flushes it, renames
  // it over the target and flushes the directory. Returns "" or the error text of the
  // first failure, of any step before it included.
  std::string commit();
  // "" or the first failure so far.
  const std::string& error() const { return error_; }

 private:
  void fail(std::string_view what, const std::string& path);
  bool nameTemporary();
  std::string path_, tempPath_;
  int fd_ = -1;
  bool unnamed_ = false;
  bool committed_ = false;
  std::string error_;
};

// Write bytes to path through a temporary file. Returns "" or an error text.
std::string replaceFile(const std::string& path, std::string_view bytes);
// Read a whole file. False when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& bytes);

}  // namespace platform
