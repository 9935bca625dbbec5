// Child programs, run with an argument vector (never a shell command line).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where a configured program name is found: as given (in the current directory or on
// PATH); then lower-cased with a .EXE/.COM/.BAT ending dropped; then in the companion
// directories below. Empty when not found.
std::string resolveProgram(std::string_view name);

// Where the programs shipped with this one are looked for: the directory of the
// running executable, then ../libexec/paksift/ beside it (where an installed copy
// keeps the archiver stand-ins, off the PATH). Each ends in '/'.
std::vector<std::string> companionDirectories();

// Run a program and wait for it. Returns its exit code, or -1 when it cannot be
// started. With captureOutput, its standard output and standard error go to a
// temporary file instead of the terminal (so nothing is written over the screen, and
// no amount of output can block it); startChild hands back the last line of it.
int runChild(std::string_view program, const std::vector<std::string>& args, bool captureOutput);

// The command interpreter: COMSPEC if set, else SHELL, else /bin/sh.
std::string commandInterpreter();

// Like runChild, but also tells why a program could not be started: startError is the
// system's error number (ENOENT when the name does not resolve), 0 when it ran.
struct ChildRun {
  int exitCode = -1;
  int startError = 0;
  std::string lastLine;  // captured: the last line that holds more than blanks
};
ChildRun startChild(std::string_view program, const std::vector<std::string>& args, bool captureOutput);

// The last line of a program's output that holds more than blanks, as a terminal would
// have shown it: text before a carriage return is overwritten, escape sequences and
// other control bytes are dropped, blanks at both ends trimmed.
std::string lastOutputLine(std::string_view output);

// An executable file of that name in one of the PATH directories; empty when none.
std::string searchPath(const std::string& name);

}  // namespace platform
