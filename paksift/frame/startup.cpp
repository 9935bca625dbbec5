#include "paksift/frame/startup.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/linux_options.h"
#include "common/settings.h"
#include "kit/interrupt.h"
#include "kit/keys.h"
#include "kit/terminal.h"
#include "kit/video.h"
#include "kit/window.h"
#include "paksift/state/banner.h"
#include "paksift/frame/command_line.h"
#include "paksift/frame/main_menu.h"
#include "common/popups.h"
#include "paksift/state/program_state.h"
#include "paksift/packets/archiver.h"
#include "paksift/packets/conference_table.h"
#include "paksift/packets/work_dir_lock.h"
#include "paksift/qwksets/batch_run.h"
#include "paksift/state/search_settings.h"
#include "platform/files.h"

namespace paksift::frame {

namespace {

// The curses terminal for an interactive run; given back however the run ends.
struct VideoSession {
  std::unique_ptr<kit::Terminal> terminal;
  void open() {
    terminal = kit::makeCursesTerminal();
    kit::videoInit(*terminal);
  }
  void close() {
    if (!terminal) return;
    kit::videoShutdown();
    terminal.reset();
  }
  ~VideoSession() { close(); }
};

const std::string& bannerText() {
  static const std::string text = " ClatterMonks PAKSIFT    Scan QWK Packets v" +
                                  std::string(state::versionText) + "     " +
                                  std::string(state::makersNotice);
  return text;
}

bool allocateTable() {
  try {
    return packets::allocateConferenceTable();
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// A bottom row the screen can have (25, 43 or 50 lines); anything else means 25.
void checkScreenLastRow() {
  const auto row = common::programSettings.screenLastRow;
  if (row != 24 && row != 42 && row != 49) common::programSettings.screenLastRow = 24;
}

}  // namespace

std::string_view mainBannerText() { return bannerText(); }

void showMainScreen() {
  const int lastRow = common::programSettings.screenLastRow;
  kit::fillRect(0, 0, lastRow, kit::screenCols - 1, 0xB0, common::colorOf(common::MainFill));
  if (kit::openWindow(lastRow, 0, lastRow, kit::screenCols - 1, kit::BorderNone,
                      common::colorOf(common::MainLastLine), common::colorOf(common::MainLastLine)) != 0)
    kit::writeText(bannerText());
}

bool shutdownProgram(bool switchedRows) {
  const bool packedBack =
      !(state::packetChanged && !state::bypassUnpack) || packets::repackPacket() == 0;
  // A directory named with /b is the user's own: never emptied (nor ./scanwork, which
  // such a run never unpacked into).
  if (!state::bypassUnpack && packets::workDirNeedsCleaning()) {
    common::StatusWindow cleaning(12, 45, "Cleaning Work DIR");
    packets::cleanWorkDir();
    ::rmdir(packets::workDirectory);  // a failure leaves the directory; it is not reported
  }
  if (!common::batchMode) kit::closeAllWindows();
  packets::freeConferenceTable();
  if (switchedRows) kit::setScreenRows(kit::startRows());
  if (!common::batchMode) {
    kit::showCursor();
    kit::clearScreen();
    kit::flush();
  }
  return packedBack;
}

int runPaksift(int argc, char** argv) {
  state::programPath = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  state::searchSettings.newConferenceName = "Paksift1";
  common::loadSettings();
  state::searchSettings.caseInsensitive = common::programSettings.caseInsensitive;

  // The command line is read before the terminal is touched: the usage screen and a
  // batch run write plain standard output and need no terminal at all.
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  const CommandLineResult commandLine = parseCommandLine(args);
  if (commandLine.showUsage) {
    showUsage();
    return 98;
  }
  if (commandLine.showHelp || commandLine.showVersion) {
    return common::writeStandardOutput(commandLine.showHelp ? usageText()
                                                            : common::versionLine("paksift"));
  }

  // From here to the end of the shutdown this run owns the work directory.
  packets::WorkDirLock workDirLock;
  if (const std::string busy =
          workDirLock.take(state::bypassUnpack ? state::workDirPrefix : std::string());
      !busy.empty()) {
    if (common::batchMode)
      common::nastyGram(busy);
    else
      std::fprintf(stderr, "%s.\n", busy.c_str());
    return qwksets::BatchNotRun;
  }
  // A hang-up, kill or Ctrl-C ends the run through the shutdown below.
  kit::catchShutdownSignals();

  VideoSession video;
  if (!common::batchMode) {
    // The screens need a terminal on both ends; without one they would wait for keys
    // that can never come.
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
      std::fputs("PAKSIFT needs a terminal; use /q=<filename> for an unattended run.\n", stderr);
      return 1;
    }
    video.open();
    if (commandLine.forceMonochrome || common::noColorRequested()) kit::setMonochrome(true);
  }
  if (!allocateTable()) {
    common::nastyGram("Memory allocation error!");
    return 9;
  }
  if (!common::batchMode) kit::setHotKey(kit::keys::AltZ, packets::dosShell);
  if (commandLine.loadConferences) packets::loadConferences(commandLine.conferencesDir);

  if (common::batchMode) {
    const int status = qwksets::runBatch();
    // Changes that could not be packed back matter most: the user must fetch them.
    if (!shutdownProgram(false)) return qwksets::BatchRepackFailed;
    if (const int sig = kit::shutdownSignal()) return 128 + sig;
    return state::earlyExitStatus != 0 ? state::earlyExitStatus : status;
  }

  checkScreenLastRow();
  bool switchedRows = false;
  if (common::programSettings.screenLastRow + 1 != kit::startRows()) {
    kit::setScreenRows(common::programSettings.screenLastRow + 1);  // a refusal is ignored
    switchedRows = true;
  }
  if (kit::mousePresent()) kit::setMouseSupport(true);
  showMainScreen();
  kit::hideCursor();
  try {
    runMainMenu();
  } catch (const kit::Interrupted&) {
    // The windows open at the signal are closed by the shutdown.
  }
  if (kit::shutdownSignal() != 0) common::keepFailureTexts();
  shutdownProgram(switchedRows);
  if (const int sig = kit::shutdownSignal()) {
    video.close();
    // The shutdown's pop-ups closed unseen: what failed is said again on the terminal
    // given back (unless it hung up).
    if (!kit::terminalHungUp())
      for (const std::string& text : common::keptFailureTexts())
        std::fprintf(stderr, "PAKSIFT: %s\n", text.c_str());
    return 128 + sig;
  }
  return state::earlyExitStatus;
}

}  // namespace paksift::frame
