// The input loop: events from the scripted terminal and from a real curses terminal
// reading a pipe.
#include "kit/input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "kit/interrupt.h"
#include "kit/keys.h"
#include "kit/terminal.h"
#include "kit/video.h"
#include "platform/child.h"

namespace {

using kit::Event;
using kit::MouseAction;
using kit::MouseButton;
namespace keys = kit::keys;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::videoInit(term);
    kit::setMouseSupport(true);
  }
  void TearDown() override { kit::videoShutdown(); }
  kit::ScriptedTerminal term{25, true};
};

TEST_F(InputTest, MouseReportsBecomePressReleaseAndMove) {
  struct Step {
    kit::MouseEvent report;
    MouseAction action;
    MouseButton button;
  };
  // Reports carry the buttons held after them; the loop tells which one changed.
  const Step steps[] = {
      {{0, 54, 0, false}, MouseAction::Move, MouseButton::None},
      {{0, 54, 1, true}, MouseAction::Press, MouseButton::Left},
      {{1, 54, 1, false}, MouseAction::Move, MouseButton::None},  // dragging
      {{1, 54, 1 | 2, true}, MouseAction::Press, MouseButton::Right},
      {{1, 54, 2, false}, MouseAction::Release, MouseButton::Left},
      {{1, 54, 0, false}, MouseAction::Release, MouseButton::Right},
      {{7, 3, 4, true}, MouseAction::Press, MouseButton::Middle},
      {{7, 3, 4, true}, MouseAction::Press, MouseButton::Middle},  // pressed again, no release seen
  };
  for (const Step& s : steps) term.pushMouse(s.report);
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "report at " << s.report.row << "," << s.report.col);
    const Event e = kit::nextEvent();
    ASSERT_TRUE(e.isMouse());
    EXPECT_EQ(e.mouse.row, s.report.row);
    EXPECT_EQ(e.mouse.col, s.report.col);
    EXPECT_EQ(e.mouse.action, s.action);
    EXPECT_EQ(e.mouse.button, s.button);
    EXPECT_EQ(e.mouse.held, s.report.buttons);
  }
}

TEST_F(InputTest, HotKeysRunInsideAndTimeoutsEndTheWait) {
  int shells = 0;
  kit::setHotKey(keys::AltZ, [&] { ++shells; });
  term.pushKeys({keys::AltZ, keys::Down});
  term.pushIdle();
  term.pushIdle();  // a wait without a timeout passes over it
  term.pushKey(keys::Enter);
  EXPECT_TRUE(kit::nextEvent().isKey(keys::Down));
  EXPECT_EQ(shells, 1);
  EXPECT_TRUE(kit::nextEvent(kit::clockTickMs).isTimeout());
  EXPECT_TRUE(kit::nextEvent().isKey(keys::Enter));
  EXPECT_EQ(term.pending(), 0u);
}

TEST_F(InputTest, MouseEventsAreDroppedWithoutMouseSupport) {
  kit::setMouseSupport(false);
  term.pushMouse({2, 2, 1, true});
  term.pushKey(keys::Esc);
  EXPECT_TRUE(kit::nextEvent().isKey(keys::Esc));
}

TEST_F(InputTest, TheScreenIsSentBeforeWaiting) {
  kit::fillRect(0, 0, 0, 0, 'x', 7);
  const int before = term.draws();
  term.pushIdle();
  kit::nextEvent(0);
  EXPECT_EQ(term.draws(), before + 1);
}

TEST_F(InputTest, InputWhileTheTerminalIsTooSmallIsDropped) {
  int shells = 0;
  kit::setHotKey(keys::AltZ, [&] { ++shells; });
  term.pushResize(60, 20);
  term.pushKeys({keys::Down, keys::AltZ});
  term.pushMouse({3, 3, 1, true});
  term.pushResize(80, 24);  // still a row short of the screen
  term.pushKey(keys::Up);
  term.pushResize(80, 25);
  term.pushKey(keys::Enter);
  // What was typed while the screen could not be seen never acts, hot keys included;
  // the first key after the screen fits again is the first one seen.
  EXPECT_TRUE(kit::nextEvent().isKey(keys::Enter));
  EXPECT_EQ(term.pending(), 0u);
  EXPECT_EQ(shells, 0);
}

TEST_F(InputTest, ARedrawSendsTheWholeScreenAgain) {
  kit::flush();
  const int before = term.draws();
  kit::flush();
  EXPECT_EQ(term.draws(), before) << "an unchanged screen sends nothing";
  term.pushResize(80, 25);
  term.pushKey(keys::Esc);
  kit::nextEvent();
  EXPECT_EQ(term.draws(), before + 1);
}

// A curses terminal reading the read end of a pipe: the test types into the write end.
class CursesInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(fds_), 0);
    in_ = fdopen(fds_[0], "r");
    out_ = std::fopen("/dev/null", "w");
    ASSERT_TRUE(in_ && out_);
    setenv("LINES", "25", 1);  // a terminal of the screen's size
    setenv("COLUMNS", "80", 1);
    terminal_ = kit::makeCursesTerminal(in_, out_, "screen");  // X10 mouse reports
    kit::videoInit(*terminal_);
  }
  void TearDown() override {
    kit::videoShutdown();
    terminal_.reset();
    std::fclose(in_);
    std::fclose(out_);
    close(fds_[1]);
  }
  void type(std::string_view bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  int fds_[2] = {-1, -1};
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  std::unique_ptr<kit::Terminal> terminal_;
};

TEST_F(CursesInputTest, TimeoutKeysAndMouseBytes) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  EXPECT_TRUE(kit::nextEvent(kit::clockTickMs).isTimeout());
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(kit::clockTickMs - 5));

  type("a\x1b[B");
  EXPECT_TRUE(kit::nextEvent().isKey(0x1E61));
  EXPECT_TRUE(kit::nextEvent().isKey(keys::Down));

  ASSERT_TRUE(kit::mousePresent());
  kit::setMouseSupport(true);
  // Left press at column 54 of row 0, then its release (xterm's raw reports, each
  // read on its own as a terminal sends them).
  type("\x1b[M\x20\x57\x21");
  Event press = kit::nextEvent();
  ASSERT_TRUE(press.isMouse());
  EXPECT_TRUE(press.isPress(MouseButton::Left));
  EXPECT_EQ(press.mouse.row, 0);
  EXPECT_EQ(press.mouse.col, 54);
  type("\x1b[M\x23\x57\x21");
  Event release = kit::nextEvent();
  ASSERT_TRUE(release.isMouse());
  EXPECT_EQ(release.mouse.action, MouseAction::Release);
  EXPECT_EQ(release.mouse.button, MouseButton::Left);
  EXPECT_TRUE(release.mouse.held.empty());
}

// The actions of the signals catchShutdownSignals changes, put back at the end of a test.
struct SavedSignalActions {
  static constexpr int signals[] = {SIGTERM, SIGHUP, SIGINT, SIGPIPE};
  struct sigaction actions[4] {};
  SavedSignalActions() {
    for (int i = 0; i < 4; ++i) sigaction(signals[i], nullptr, &actions[i]);
  }
  ~SavedSignalActions() {
    for (int i = 0; i < 4; ++i) sigaction(signals[i], &actions[i], nullptr);
  }
};

}  // namespace

// A shutdown signal ends the next wait for input with Interrupted, so that the program
// unwinds to its shutdown; the waits after it answer Esc at once.
TEST(InputInterrupt, AShutdownSignalEndsTheWaitThenEveryWaitAnswersEsc) {
  const SavedSignalActions saved;
  kit::ScriptedTerminal term;
  kit::videoInit(term);
  term.pushKey(keys::Enter);
  kit::catchShutdownSignals();
  EXPECT_EQ(kit::shutdownSignal(), 0);
  std::raise(SIGTERM);  // recorded: the process goes on
  EXPECT_EQ(kit::shutdownSignal(), SIGTERM);
  EXPECT_FALSE(kit::terminalHungUp());
  try {
    kit::nextEvent();
    ADD_FAILURE() << "the wait did not end";
  } catch (const kit::Interrupted& interrupted) {
    EXPECT_EQ(interrupted.signal, SIGTERM);
  }
  for (int i = 0; i < 2; ++i) EXPECT_EQ(kit::nextEvent().key, keys::Esc);
  EXPECT_EQ(term.pending(), 1u);  // the queued key was never read
  kit::detail::resetShutdownSignal();
  kit::videoShutdown();
}

// After a hang-up, the programs the shutdown starts (the re-pack) survive the hang-ups
// that follow it, as the shell's own when it exits.
TEST(InputInterrupt, ProgramsStartedAfterAHangUpSurviveTheNextOne) {
  const SavedSignalActions saved;
  kit::catchShutdownSignals();
  std::raise(SIGHUP);
  EXPECT_TRUE(kit::terminalHungUp());
  std::raise(SIGHUP);  // a second one changes nothing
  EXPECT_EQ(kit::shutdownSignal(), SIGHUP);
  const platform::ChildRun run = platform::startChild("/bin/sh", {"-c", "kill -HUP $$; echo alive"}, true);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.lastLine, "alive");
  kit::detail::resetShutdownSignal();
}

// While the terminal is too small for the screen, Ctrl-C ends the run as an interrupt
// from outside would, the one key that is not dropped.
TEST(InputInterrupt, CtrlCEndsARunTheTerminalIsTooSmallFor) {
  const SavedSignalActions saved;
  kit::ScriptedTerminal term;
  kit::videoInit(term);
  kit::catchShutdownSignals();
  term.pushResize(80, 24);
  term.pushKeys({keys::Down, keys::CtrlC, keys::Enter});
  try {
    kit::nextEvent();
    ADD_FAILURE() << "the wait did not end";
  } catch (const kit::Interrupted& interrupted) {
    EXPECT_EQ(interrupted.signal, SIGINT);
  }
  EXPECT_EQ(term.pending(), 1u);  // the Enter after it was never read
  kit::detail::resetShutdownSignal();
  kit::videoShutdown();
}
