// What one screen update costs through the kit and the curses terminal, and how many
// bytes it sends: nothing for an unchanged screen, a few for one changed cell, and a
// full screen's worth only when everything changed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "kit/terminal.h"
#include "kit/video.h"
#include "kit/window.h"

namespace {

// The curses terminal writing to a temporary file, so the bytes sent can be counted.
struct CursesOnFile {
  std::FILE* in = nullptr;
  std::FILE* out = nullptr;
  std::unique_ptr<kit::Terminal> terminal;

  CursesOnFile() {
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    in = std::fopen("/dev/null", "r");
    out = std::tmpfile();
    terminal = kit::makeCursesTerminal(in, out, "xterm-256color");
    kit::videoInit(*terminal);
  }
  ~CursesOnFile() {
    kit::videoShutdown();
    terminal.reset();
    std::fclose(out);
    std::fclose(in);
  }
  long bytes() {
    std::fflush(out);
    return std::ftell(out);
  }
};

// A main screen like the program's: background, a bar, a panel with a shadow.
void drawMainScreen() {
  kit::fillRect(0, 0, 23, 79, 0xB0, 0x38);
  kit::fillRect(24, 0, 24, 79, ' ', 0x17);
  kit::openWindow(0, 0, 0, 79, kit::BorderNone, 0x1B, 0x1B);
  kit::writeAt(0, 2, 0x1B, "Input Packet    Search Options   Output Method    Toggles    QwkSets   Go!");
  kit::openWindow(4, 15, 14, 70, kit::BorderDoubleHorz, 0x2E, 0x20);
  kit::addShadow(0x08);
  kit::setTitle("[ Current Settings ]", kit::TitlePos::Center, 0x2E);
  for (int r = 0; r < 9; ++r) kit::writeAt(r, 2, 0x2F, "Search String #1 : something to look for");
}

void fillWhole(std::uint8_t ch, std::uint8_t attr) {
  kit::fillRect(0, 0, 24, 79, ch, attr);
}

// Bytes sent by one full redraw of the screen (every cell changes).
long fullRedrawBytes(CursesOnFile& screen) {
  fillWhole('A', 0x1E);
  kit::flush();
  long before = screen.bytes();
  fillWhole('B', 0x4F);
  kit::flush();
  return screen.bytes() - before;
}

void BM_UnchangedFlush(benchmark::State& state) {
  CursesOnFile screen;
  drawMainScreen();
  kit::flush();
  long before = screen.bytes();
  for (auto _ : state) kit::flush();
  state.counters["bytes_per_flush"] =
      static_cast<double>(screen.bytes() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UnchangedFlush);

void BM_OneCellChange(benchmark::State& state) {
  CursesOnFile screen;
  long full = fullRedrawBytes(screen);
  kit::closeAllWindows();
  drawMainScreen();
  kit::flush();
  long before = screen.bytes();
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    kit::writeAt(4, 20, 0x2F, flip ? "X" : "Y");
    kit::flush();
  }
  double perFlush = static_cast<double>(screen.bytes() - before) / static_cast<double>(state.iterations());
  state.counters["bytes_per_flush"] = perFlush;
  state.counters["full_redraw_bytes"] = static_cast<double>(full);
  state.counters["ratio_changed_to_full"] = perFlush / static_cast<double>(full);
}
BENCHMARK(BM_OneCellChange);

void BM_FullRedraw(benchmark::State& state) {
  CursesOnFile screen;
  long before = screen.bytes();
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    fillWhole(flip ? 'A' : 'B', flip ? 0x1E : 0x4F);
    kit::flush();
  }
  state.counters["bytes_per_flush"] =
      static_cast<double>(screen.bytes() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FullRedraw);

// The kit alone: compose the windows and compare rows, with a terminal that does nothing.
class NullTerminal : public kit::Terminal {
 public:
  int rows() override { return 25; }
  void draw(std::span<const kit::Cell>, int, std::span<const bool>) override { ++draws; }
  void moveCursor(int, int, bool) override {}
  std::optional<kit::InputEvent> poll(int) override { return std::nullopt; }
  void bell() override {}
  void suspend() override {}
  void resume() override {}
  bool hasMouse() override { return false; }
  long draws = 0;
};

void BM_KitOneCellChange(benchmark::State& state) {
  NullTerminal terminal;
  kit::videoInit(terminal);
  drawMainScreen();
  kit::flush();
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    kit::writeAt(4, 20, 0x2F, flip ? "X" : "Y");
    kit::flush();
  }
  state.counters["draws"] = static_cast<double>(terminal.draws);
  kit::videoShutdown();
}
BENCHMARK(BM_KitOneCellChange);

}  // namespace

BENCHMARK_MAIN();
