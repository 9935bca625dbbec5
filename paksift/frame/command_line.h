// The command line of the scanner: /5 /4 /m /b[=dir] /q[=file] /?, -h, --help, --version,
// and the usage screen.
#pragma once
#include <span>
#include <string>
#include <string_view>

namespace paksift::frame {

struct CommandLineResult {
  bool showUsage = false;        // an argument asked for (or forced) the usage screen
  bool showHelp = false;         // -h or --help: the usage text, and a normal end
  bool showVersion = false;      // --version
  bool forceMonochrome = false;  // /m
  bool loadConferences = false;  // /b: load CONTROL.DAT from conferencesDir
  std::string conferencesDir;    // workDirPrefix, or "./" when /b had no value
};

// Reads the arguments after the program name in order and sets bypassUnpack,
// batchMode, inputPacket, workDirPrefix and programSettings.screenLastRow. Stops at the
// first argument that calls for the usage screen.
CommandLineResult parseCommandLine(std::span<const std::string_view> args);

// The usage text as written to standard output.
std::string usageText();
// Clear the screen (when standard output is a terminal) and write the usage text.
void showUsage();

}  // namespace paksift::frame
