// What one key costs in the match list of 2000 entries on a 50-row screen: time per key
// and bytes sent to the terminal, for a bar move, a one-row scroll and a page move,
// against a full redraw of the screen through the same terminal.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "common/settings.h"
#include "kit/keys.h"
#include "kit/terminal.h"
#include "kit/video.h"
#include "kit/window.h"
#include "paksift/search/match_list_screen.h"
#include "paksift/state/match_list.h"

using namespace common;
using namespace paksift::search;
using namespace paksift::state;

namespace {

constexpr int screenRows = 50;
constexpr int entries = 2000;

std::vector<DisplayLine> matchLines() {
  std::vector<DisplayLine> lines(entries);
  for (int i = 0; i < entries; ++i) {
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%c %-25s%-25s%-23s", static_cast<char>(matchMark),
                  ("RECIPIENT " + std::to_string(i)).c_str(), ("SENDER " + std::to_string(i)).c_str(),
                  ("Subject line " + std::to_string(i)).c_str());
    std::copy_n(buffer, displayLineLength + 1, lines[static_cast<std::size_t>(i)].begin());
  }
  return lines;
}

// The curses terminal writing to a temporary file (so the bytes sent can be counted),
// fed with keys from a function while the benchmark keeps running, then Esc.
class KeyFeed : public kit::Terminal {
 public:
  KeyFeed(benchmark::State& state, std::function<kit::KeyCode()> next)
      : state_(state), next_(std::move(next)) {
    setenv("LINES", std::to_string(screenRows).c_str(), 1);
    setenv("COLUMNS", "80", 1);
    in_ = std::fopen("/dev/null", "r");
    out_ = std::tmpfile();
    screen_ = kit::makeCursesTerminal(in_, out_, "xterm-256color");
  }
  ~KeyFeed() override {
    screen_.reset();
    std::fclose(out_);
    std::fclose(in_);
  }
  long bytes() {
    std::fflush(out_);
    return std::ftell(out_);
  }
  long bytesWhileRunning() const { return endBytes_ - startBytes_; }

  int rows() override { return screenRows; }
  void draw(std::span<const kit::Cell> cells, int rows, std::span<const bool> changed) override {
    screen_->draw(cells, rows, changed);
  }
  void moveCursor(int row, int col, bool visible) override { screen_->moveCursor(row, col, visible); }
  std::optional<kit::InputEvent> poll(int) override {
    if (!started_) {
      started_ = true;
      startBytes_ = bytes();
    }
    kit::InputEvent event;
    if (state_.KeepRunning()) {
      event.key = next_();
    } else {
      endBytes_ = bytes();
      event.key = kit::keys::Esc;
    }
    return event;
  }
  void bell() override {}
  void suspend() override {}
  void resume() override {}
  bool hasMouse() override { return false; }

 private:
  benchmark::State& state_;
  std::function<kit::KeyCode()> next_;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  std::unique_ptr<kit::Terminal> screen_;
  bool started_ = false;
  long startBytes_ = 0, endBytes_ = 0;
};

// The list as the browse loop opens it on 50 rows: rows 0-48, 47 entries a page.
void runList(benchmark::State& state, int initial, std::function<kit::KeyCode()> next) {
  setDefaultSettings();
  std::vector<DisplayLine> lines = matchLines();
  KeyFeed feed(state, std::move(next));
  kit::videoInit(feed);
  MatchListWindow window;
  window.bottom = screenRows - 2;
  window.right = 79;
  window.borderStyle = kit::BorderDoubleHorz;
  window.borderAttr = colorOf(SelectionBorder);
  window.textAttr = colorOf(SelectionText);
  window.barAttr = colorOf(SelectionBar);
  window.initial = initial;
  window.onOpen = drawMatchTitles;
  runMatchList(window, lines);
  kit::videoShutdown();
  state.counters["bytes_per_key"] =
      static_cast<double>(feed.bytesWhileRunning()) / static_cast<double>(state.iterations());
}

// Alternating two keys.
std::function<kit::KeyCode()> alternate(kit::KeyCode a, kit::KeyCode b) {
  return [a, b, flip = false]() mutable {
    flip = !flip;
    return flip ? a : b;
  };
}

void BM_BarMove(benchmark::State& state) {
  runList(state, 1000, alternate(kit::keys::Down, kit::keys::Up));  // mid-page
}
BENCHMARK(BM_BarMove);

void BM_PageMove(benchmark::State& state) {
  runList(state, 1000, alternate(kit::keys::PgDn, kit::keys::PgUp));
}
BENCHMARK(BM_PageMove);

// Down on the bottom row: the page scrolls by one row; Home once the end is reached.
void BM_OneRowScroll(benchmark::State& state) {
  runList(state, 46, [n = 0]() mutable {
    return ++n % (entries - 47) == 0 ? kit::keys::Home : kit::keys::Down;
  });
}
BENCHMARK(BM_OneRowScroll);

// The reference: every cell of the 50-row screen changes.
void BM_FullScreenRedraw(benchmark::State& state) {
  bool flip = false;
  KeyFeed feed(state, [&] {
    flip = !flip;
    kit::fillRect(0, 0, screenRows - 1, 79, flip ? 'A' : 'B', flip ? 0x1E : 0x4F);
    return kit::keys::Space;
  });
  kit::videoInit(feed);
  // Each poll flushes the screen changed by the one before.
  while (kit::getKey() != kit::keys::Esc) {
  }
  kit::videoShutdown();
  state.counters["bytes_per_key"] =
      static_cast<double>(feed.bytesWhileRunning()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FullScreenRedraw);

}  // namespace

BENCHMARK_MAIN();
