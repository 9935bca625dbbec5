#include "paksift/packets/archiver.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <vector>

#include "common/settings.h"
#include "kit/video.h"
#include "common/popups.h"
#include "paksift/state/program_state.h"
#include "paksift/packets/swap_runner.h"
#include "platform/child.h"
#include "platform/files.h"

namespace {

constexpr const char* swapFileName = "paksift.swp";

// Runs an archiver with its standard output silenced. Swapped, the command line goes
// through the interpreter, every word quoted so that a packet name stays one argument
// and never becomes shell syntax. The program name is resolved first (PKZIP.EXE ->
// pkzip), since the interpreter knows nothing of that mapping.
int runArchiver(const std::string& name, const std::vector<std::string>& args) {
  if (!programSettings.swapOnShell) return platform::runChild(name, args, true);
  std::string resolved = platform::resolveProgram(name);
  std::string tail = "/c " + shellQuote(resolved.empty() ? name : resolved);
  for (const std::string& arg : args) tail += " " + shellQuote(arg);
  return swapRun(platform::commandInterpreter(), tail, swapFileName, true).exitByte;
}

}  // namespace

int unpackPacket(const std::string& packetPath) {
  if (packetChanged) {
    // When the changed packet cannot be packed back, its files stay in the work
    // directory (and marked as changed) instead of being emptied away with the edits.
    int code = repackPacket();
    if (code != 0) return code;
    packetChanged = 0;
  }
  statusWindow(12, 46, "Unarchiving file", 1);
  if (!platform::isDirectory(workDirectory)) mkdir(workDirectory, 0755);
  cleanWorkDir();
  int code = runArchiver(programSettings.unarchiverName, {packetPath, workDirectory});
  statusWindow(12, 46, "Unarchiving file", 0);
  return code;
}

int repackPacket() {
  statusWindow(12, 18, "Archiving file", 1);
  int code = runArchiver(programSettings.archiverName,
                         {"-es", "-u", inputPacket, std::string(workDirPath) + "*.*"});
  statusWindow(12, 18, "Archiving file", 0);
  if (code != 0) {
    char text[40];
    std::snprintf(text, sizeof text, "Archiver Error %d!", code);
    nastyGram(text);
  }
  return code;
}

void cleanWorkDir() {
  std::string marker = std::string(workDirPath) + "zzzzzzz.zzz";
  if (std::FILE* f = std::fopen(marker.c_str(), "wb")) {
    std::fputc('z', f);
    std::fclose(f);
  }
  DIR* dir = opendir(workDirectory);
  if (!dir) return;
  std::vector<std::string> doomed;
  while (dirent* e = readdir(dir)) {
    std::string path = std::string(workDirPath) + e->d_name;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) doomed.push_back(path);
  }
  closedir(dir);
  for (const std::string& path : doomed) unlink(path.c_str());
}

void dosShell() {
  kit::ScreenImage image;
  try {
    image = kit::saveScreen();
  } catch (const std::bad_alloc&) {
    nastyGram("Memory allocation error!");
    return;
  }
  kit::clearScreen();
  kit::showCursor();
  kit::flush();
  kit::suspendTerminal();
  std::string shell = platform::commandInterpreter();
  if (programSettings.swapOnShell) {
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
  kit::resumeTerminal();
  kit::restoreScreen(image);
  kit::hideCursor();
}
