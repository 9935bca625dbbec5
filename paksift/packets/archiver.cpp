#include "paksift/packets/archiver.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/settings.h"
#include "kit/video.h"
#include "common/popups.h"
#include "paksift/state/program_state.h"
#include "paksift/packets/kept_changes.h"
#include "paksift/packets/packet_identity.h"
#include "paksift/packets/swap_runner.h"
#include "platform/child.h"
#include "platform/files.h"

namespace paksift::packets {

namespace {

constexpr const char* swapFileName = "paksift.swp";

std::string lastArchiverLine;

// Runs an archiver with its output kept off the screen; its last line is kept for the
// report of a failure. Swapped, the command line goes through the interpreter, every
// word quoted so that a packet name stays one argument and never becomes shell syntax.
// The program name is resolved first (PKZIP.EXE -> pkzip), since the interpreter knows
// nothing of that mapping.
int runArchiver(const std::string& name, const std::vector<std::string>& args) {
  if (!common::programSettings.swapOnShell) {
    platform::ChildRun run = platform::startChild(name, args, true);
    lastArchiverLine = std::move(run.lastLine);
    return run.exitCode;
  }
  std::string resolved = platform::resolveProgram(name);
  std::string tail = "/c " + shellQuote(resolved.empty() ? name : resolved);
  for (const std::string& arg : args) tail += " " + shellQuote(arg);
  SwapResult result = swapRun(platform::commandInterpreter(), tail, swapFileName, true);
  lastArchiverLine = std::move(result.lastLine);
  return result.exitByte;
}

}  // namespace

namespace {

// A packet name given to an archiver as "./-x.qwk" rather than "-x.qwk", so that no
// archiver can take it for an option.
std::string packetArgument(const std::string& path) {
  return !path.empty() && path.front() == '-' ? "./" + path : path;
}

// A warning of the program the configured archiver name resolves to, in the form zip
// archivers use, "name warning: text" (pkzip warns so when it had to write a packet in
// another format). Progress and status lines are not warnings.
bool isArchiverWarning(std::string_view line, const std::string& archiverName) {
  std::string program = platform::resolveProgram(archiverName);
  program = program.substr(program.find_last_of('/') + 1) + " warning:";
  return program.size() > 9 && line.starts_with(program);
}

enum class WorkDirState { Missing, Directory, Other };

// What ./scanwork is, without following a link: a link or a file in its place is
// never treated as the work directory.
WorkDirState workDirState() {
  struct stat st {};
  if (::lstat(workDirectory, &st) != 0) return errno == ENOENT ? WorkDirState::Missing : WorkDirState::Other;
  return S_ISDIR(st.st_mode) ? WorkDirState::Directory : WorkDirState::Other;
}

// A packet was refused because it lies inside ./scanwork: the shutdown leaves that
// directory (the packet and whatever else the user keeps there) alone.
bool workDirHoldsPacket = false;
// The packet now unpacked in ./scanwork, and what its file was at the unpack.
std::string unpackedPath;
std::optional<PacketIdentity> unpackedIdentity;

// After a failed or refused re-pack: the changed files go where the next unpack will not
// empty them, and the user is told where they are. When the directory cannot be moved,
// the note inside it stops later unpacks from emptying it.
void keepChangedFiles() {
  if (workDirState() != WorkDirState::Directory) return;
  if (const std::string error = writeKeepNote(unpackedPath); !error.empty()) common::nastyGram(error);
  std::string kept = moveWorkDirAside();
  common::nastyGram("Changes kept in " + (kept.empty() ? std::string(workDirectory) : kept));
}

// Makes ./scanwork ready for an unpack: created when missing; refused (with the reason
// in a NastyGram) when it is not a real directory or holds changes that were never
// packed back and cannot be moved aside.
bool prepareWorkDir() {
  switch (workDirState()) {
    case WorkDirState::Other:
      common::nastyGram(std::string(workDirectory) + " is not a directory; nothing was deleted");
      return false;
    case WorkDirState::Missing:
      if (::mkdir(workDirectory, 0755) != 0) {
        common::nastyGram(std::string("Cannot create ") + workDirectory + ": " + std::strerror(errno));
        return false;
      }
      return true;
    case WorkDirState::Directory:
      break;
  }
  if (workDirHoldsKeptChanges()) {
    std::string kept = moveWorkDirAside();
    if (kept.empty()) {
      common::nastyGram(std::string(workDirectory) + " holds changes that were not packed back");
      return false;
    }
    common::nastyGram("Changes kept in " + kept);
    if (::mkdir(workDirectory, 0755) != 0) {
      common::nastyGram(std::string("Cannot create ") + workDirectory + ": " + std::strerror(errno));
      return false;
    }
  }
  return true;
}

}  // namespace

int unpackPacket(const std::string& packetPath) {
  lastArchiverLine.clear();
  if (state::packetChanged) {
    // A failed re-pack has moved the changes aside; only when that failed too do they
    // stay in the work directory, which is then not emptied.
    int code = repackPacket();
    if (code != 0 && workDirHoldsKeptChanges()) return code;
    state::packetChanged = 0;
  }
  if (const PacketRefusal refusal = packetRefusal(packetPath); refusal.refused()) {
    if (refusal.insideWorkDir) workDirHoldsPacket = true;
    common::nastyGram(refusal.message);
    return -1;
  }
  // The packet refused earlier is still there: nothing in ./scanwork is emptied by
  // this run.
  if (workDirHoldsPacket) {
    common::nastyGram(std::string(workDirectory) + " holds a packet; nothing was deleted");
    return -1;
  }
  common::StatusWindow unarchiving(12, 46, "Unarchiving file");
  if (!prepareWorkDir()) return -1;
  cleanWorkDir();
  unpackedPath = packetPath;
  unpackedIdentity = identityOf(packetPath);
  return runArchiver(common::programSettings.unarchiverName,
                     {packetArgument(packetPath), workDirectory});
}

bool unpackedPacketReplaced(const std::string& path) {
  return unpackedIdentity && unpackedPath == path && identityOf(path) != unpackedIdentity;
}

bool noteComingChange() {
  if (state::bypassUnpack || workDirState() != WorkDirState::Directory) return true;
  const std::string error = writeKeepNote(unpackedPath.empty() ? state::inputPacket : unpackedPath);
  if (!error.empty()) common::nastyGram(error);
  return error.empty();
}

void noteChangeNotMade() {
  if (!state::packetChanged && !state::bypassUnpack) removeKeepNote();
}

int repackPacket() {
  // Another program replaced or changed the packet since it was unpacked (a mail
  // downloader fetched the next one): packing the old files over it would lose its mail.
  if (unpackedPacketReplaced(state::inputPacket)) {
    common::nastyGram(state::inputPacket + " has changed since it was unpacked!");
    keepChangedFiles();
    return -1;
  }
  // A packet on a read-only filesystem: said by its real cause, not as the archiver's
  // refusal.
  if (::faccessat(AT_FDCWD, state::inputPacket.c_str(), W_OK, AT_EACCESS) != 0 && errno == EROFS) {
    common::nastyGram(state::inputPacket + ": " + std::strerror(EROFS));
    keepChangedFiles();
    return -1;
  }
  lastArchiverLine.clear();
  common::StatusWindow archiving(12, 18, "Archiving file");
  int code =
      runArchiver(common::programSettings.archiverName,
                  {"-es", "-u", packetArgument(state::inputPacket), std::string(workDirPath) + "*.*"});
  archiving.close();
  if (code != 0) {
    reportArchiverError("Archiver", code);
    keepChangedFiles();
    return code;
  }
  removeKeepNote();
  unpackedIdentity = identityOf(unpackedPath);
  if (isArchiverWarning(lastArchiverLine, common::programSettings.archiverName))
    common::messagePopup(lastArchiverLine);
  return code;
}

const std::string& archiverOutputLine() { return lastArchiverLine; }

void reportArchiverError(std::string_view which, int code) {
  common::nastyGram(std::string(which) + " Error " + std::to_string(code) + "!", common::Gram::Failure,
                    lastArchiverLine);
}

bool workDirNeedsCleaning() {
  return !workDirHoldsPacket && workDirState() == WorkDirState::Directory && !workDirHoldsKeptChanges();
}

void cleanWorkDir() {
  // The directory is opened without following a link, and every entry is removed
  // relative to it, so nothing outside it is touched even if names change meanwhile.
  int dirFd = ::open(workDirectory, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) return;
  // The marker is never opened through a link: one planted under its name fails the
  // exclusive create and is removed with the rest.
  int marker = ::openat(dirFd, "zzzzzzz.zzz", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (marker >= 0) {
    [[maybe_unused]] ssize_t n = ::write(marker, "z", 1);
    ::close(marker);
  }
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return;
  }
  std::vector<std::string> doomed;
  while (dirent* e = ::readdir(dir)) {
    struct stat st {};
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
      doomed.emplace_back(e->d_name);
  }
  for (const std::string& name : doomed) ::unlinkat(dirFd, name.c_str(), 0);
  ::closedir(dir);
}

void dosShell() {
  // The kit's layers (background and every window) stay as they are; only the
  // terminal is cleared for the shell and drawn again from them afterwards.
  const bool cursorWasVisible = kit::cursorVisible();
  kit::showCursor();
  kit::flush();
  kit::suspendTerminal(kit::ClearOnSuspend::Yes);
  std::string shell = platform::commandInterpreter();
  if (common::programSettings.swapOnShell) {
    // No extended or expanded memory here: the disk medium's text.
    if (xmsPresent())
      std::fputs("Swapping to XMS.\n", stdout);
    else if (emsPresent())
      std::fputs("EMS driver detected.\n", stdout);
    else
      std::fputs("Swapping to PAKSIFT.SWP", stdout);
    std::fflush(stdout);
    swapRun(shell, "", swapFileName);
  } else {
    platform::runChild(shell, {}, false);
  }
  if (!cursorWasVisible) kit::hideCursor();
  kit::resumeTerminal();
}

}  // namespace paksift::packets
