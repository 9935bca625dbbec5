#include "pakconf/start.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "common/settings.h"
#include "kit/terminal.h"
#include "kit/video.h"
#include "pakconf/options_menu.h"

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

}  // namespace

int runPakconf(int, char**) {
  // The menus wait for keys; without a terminal on both ends they would wait forever.
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fputs("PAKCONF needs a terminal.\n", stderr);
    return 1;
  }
  VideoSession video;
  kit::clearScreen(0x07);
  loadSettings();
  const OptionsEnd end = optionsMenu();
  kit::showCursor();
  kit::flush();
  return end == OptionsEnd::SaveFailed ? 1 : 0;
}
