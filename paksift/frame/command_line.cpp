/*
 * Walks the arguments in order, setting program-wide state as each DOS-style switch is met, and
 * returns early for help, version or the usage screen. An option argument starts with '-' or '/',
 * and its second character picks the option. A value follows only an '=' in third place, so
 * "/b=work" has the value "work" while "/bwork" has none. Switches read before an argument that
 * calls for usage keep their effects.
 */
#include "paksift/frame/command_line.h"

#include <unistd.h>

#include <cstdio>

#include "common/settings.h"
#include "paksift/state/banner.h"
#include "paksift/state/program_state.h"

namespace paksift::frame {

CommandLineResult parseCommandLine(std::span<const std::string_view> args) {
  CommandLineResult result;
  for (std::string_view arg : args) {
    // The usual long options of a Linux program; the DOS switches below are untouched.
    if (arg == "--help" || arg == "-h") {
      result.showHelp = true;
      return result;
    }
    if (arg == "--version") {
      result.showVersion = true;
      return result;
    }
    // An empty argument, or one without a leading '-' or '/', is not an option.
    if (arg.empty() || (arg[0] != '-' && arg[0] != '/')) {
      result.showUsage = true;
      return result;
    }
    // A lone '-' or '/' yields NUL as the option, which reaches the default case along with /? and
    // any unknown letter.
    const char option = arg.size() > 1 ? arg[1] : '\0';
    const bool hasValue = arg.size() > 2 && arg[2] == '=';
    const std::string_view value = hasValue ? arg.substr(3) : std::string_view{};
    switch (option) {
      case '5':
        common::programSettings.screenLastRow = 49;
        break;
      case '4':
        common::programSettings.screenLastRow = 42;
        break;
      case 'm':
      case 'M':
        result.forceMonochrome = true;
        break;
      case 'b':
      case 'B':
        state::bypassUnpack = 1;
        state::inputPacket = "MESSAGES.DAT";
        if (hasValue) {
          state::workDirPrefix = value;
          // A directory value gets a trailing '/' so file names can be appended: "work" becomes
          // "work/".
          if (state::workDirPrefix.empty() || state::workDirPrefix.back() != '/')
            state::workDirPrefix += '/';
        }
        result.loadConferences = true;
        result.conferencesDir = hasValue ? state::workDirPrefix : std::string("./");
        break;
      case 'q':
      case 'Q':
        common::batchMode = 1;
        // Under /b the packet name stays MESSAGES.DAT: a /q value given after /b is ignored, and
        // /b overwrites one given before it.
        if (hasValue && !state::bypassUnpack) state::inputPacket = value;
        break;
      default:
        result.showUsage = true;
        return result;
    }
  }
  return result;
}

std::string usageText() {
  std::string text = "\n" + state::usageBannerLine();
  text +=
      " \n"
      "Usage: PAKSIFT [/5] [/4] [/m] [/b[=<workdir>]] [/q=<filename>] [/?]\n"
      " \n"
      "Option :  /5 = Start PAKSIFT in 50-line mode\n"
      "          /4 = Start PAKSIFT in 43-line mode\n"
      "          /m = Force PAKSIFT into monochrome mode\n"
      "          /b = Bypass un-archiving process\n"
      "               (optionally specify work directory)\n"
      "          /q = Specify input packet for Qwksets\n"
      "          /? = Display this help screen\n"
      " \n";
  return text;
}

void showUsage() {
  // Cursor home and erase display; only a terminal gets it.
  if (isatty(STDOUT_FILENO)) std::fputs("\x1b[H\x1b[2J", stdout);
  const std::string text = usageText();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace paksift::frame
