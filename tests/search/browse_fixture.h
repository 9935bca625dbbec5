// Shared set-up of the match list, reader and browse tests: a scripted 80x25 screen that
// keeps what the screen showed each time the program waited for input.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/popups.h"
#include "common/settings.h"
#include "kit/input.h"
#include "kit/keys.h"
#include "kit/terminal.h"
#include "kit/video.h"
#include "kit/window.h"
#include "paksift/search/reader.h"
#include "search_fixture.h"

// The screen as it stood whenever the program asked for input, by the number of queued
// events still waiting then: shotWith(0) is the screen when the queue ran out.
class RecordingTerminal : public kit::ScriptedTerminal {
 public:
  using ScriptedTerminal::ScriptedTerminal;
  std::optional<kit::InputEvent> poll(int timeoutMs) override {
    shots_[pending()] = kit::saveScreen();
    return ScriptedTerminal::poll(timeoutMs);
  }
  const kit::ScreenImage& shotWith(std::size_t remaining) const { return shots_.at(remaining); }
  void forget() { shots_.clear(); }

 private:
  std::map<std::size_t, kit::ScreenImage> shots_;
};

struct BrowseTest : SearchTest {
  RecordingTerminal terminal{25, true};

  void SetUp() override {
    SearchTest::SetUp();
    kit::videoInit(terminal);
    common::setDefaultSettings();
    common::resetStatusWindows();
  }
  void TearDown() override {
    kit::videoShutdown();
    SearchTest::TearDown();
  }

  void push(std::initializer_list<kit::KeyCode> keys) { terminal.pushKeys(keys); }
  void pushMouse(int row, int col, kit::MouseButtons held, bool press) {
    terminal.pushMouse(kit::MouseEvent{row, col, held, press});
  }
  // Run an operation that must wait for more input than was queued; the screen it
  // showed then is final().
  void runUntilInputEnds(const std::function<void()>& operation) {
    EXPECT_THROW(operation(), kit::ScriptExhausted);
    kit::closeAllWindows();
  }
  const kit::ScreenImage& final() const { return terminal.shotWith(0); }

  static kit::Cell cell(const kit::ScreenImage& shot, int row, int col) {
    return shot.cells[static_cast<std::size_t>(row * kit::screenCols + col)];
  }
  static std::string text(const kit::ScreenImage& shot, int row, int col, int width) {
    std::string s;
    for (int c = col; c < col + width; ++c) s.push_back(static_cast<char>(cell(shot, row, c).ch));
    return s;
  }
  // A whole screen row without trailing blanks.
  static std::string rowText(const kit::ScreenImage& shot, int row) {
    std::string s = text(shot, row, 0, kit::screenCols);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
};

// Display lines "TO nnnn", "FROM nnnn", "SUBJ nnnn", all marked.
inline std::vector<paksift::state::DisplayLine> numberedLines(int n) {
  std::vector<paksift::state::DisplayLine> lines(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    paksift::state::DisplayLine& line = lines[static_cast<std::size_t>(i)];
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%c %-25s%-25s%-23s", static_cast<char>(paksift::state::matchMark),
                  ("TO " + std::to_string(i)).c_str(), ("FROM " + std::to_string(i)).c_str(),
                  ("SUBJ " + std::to_string(i)).c_str());
    std::copy_n(buffer, paksift::state::displayLineLength + 1, line.begin());
  }
  return lines;
}
