#include "pakconf/start.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string_view>

#include "common/linux_options.h"
#include "common/settings.h"
#include "kit/terminal.h"
#include "kit/video.h"
#include "pakconf/options_menu.h"

namespace pakconf {

namespace {

// The curses terminal for the run; given back however the run ends.
struct VideoSession {
  std::unique_ptr<kit::Terminal> terminal;
  VideoSession() {
    terminal = kit::makeCursesTerminal();
    kit::videoInit(*terminal);
  }
  ~VideoSession() {
    kit::videoShutdown();
    terminal.reset();
  }
  VideoSession(const VideoSession&) = delete;
  VideoSession& operator=(const VideoSession&) = delete;
};

const char* const usage =
    "Usage: pakconf [-h | --help] [--version]\n"
    "Edits PAKSIFT.CFG, the settings of paksift, in full-screen menus.\n";

}  // namespace

int runPakconf(int argc, char** argv) {
  // The usual Linux options; any other argument is ignored, as it always was.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") return common::writeStandardOutput(usage);
    if (arg == "--version") return common::writeStandardOutput(common::versionLine("pakconf"));
  }
  // The menus wait for keys; without a terminal on both ends they would wait forever.
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fputs("PAKCONF needs a terminal.\n", stderr);
    return 1;
  }
  VideoSession video;
  if (common::noColorRequested()) kit::setMonochrome(true);
  kit::clearScreen(0x07);
  common::loadSettings();
  const OptionsEnd end = optionsMenu();
  kit::showCursor();
  kit::flush();
  return end == OptionsEnd::SaveFailed ? 1 : 0;
}

}  // namespace pakconf
