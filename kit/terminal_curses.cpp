// The terminal for people: ncursesw. Cells are shown as Unicode (or the terminal's
// line drawing set), PC colours as curses colours, and input is decoded into DOS key
// codes. The terminal is put back on every way out.
#include "kit/cp437.h"
#include "kit/interrupt.h"
#include "kit/key_decode.h"
#include "kit/terminal.h"
#include "kit/terminal_signals.h"
#include "kit/utf8.h"

#include <curses.h>
#include <langinfo.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace kit {
namespace {

// PC colour numbers (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown,
// 7 light grey) to curses colour numbers.
constexpr short pcToCurses[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                 COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Sets up the locale once. True when the terminal speaks UTF-8.
bool setUpLocale() {
  static const bool utf8 = [] {
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return true;
    const char* ctype = std::setlocale(LC_CTYPE, nullptr);
    bool plain = ctype == nullptr || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0;
    // A locale that names no character set: nearly every terminal speaks UTF-8.
    if (plain && (std::setlocale(LC_CTYPE, "C.UTF-8") || std::setlocale(LC_CTYPE, "C.utf8")))
      return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    return false;
  }();
  return utf8;
}

// The line drawing character standing in for a CP437 byte when the terminal cannot
// show Unicode; 0 when there is none.
char lineDrawing(std::uint8_t ch) {
  switch (ch) {
    case 0xC4: case 0xCD: return 'q';
    case 0xB3: case 0xBA: return 'x';
    case 0xDA: case 0xC9: case 0xD6: case 0xD5: return 'l';
    case 0xBF: case 0xBB: case 0xB7: case 0xB8: return 'k';
    case 0xC0: case 0xC8: case 0xD3: case 0xD4: return 'm';
    case 0xD9: case 0xBC: case 0xBD: case 0xBE: return 'j';
    case 0xC3: case 0xCC: case 0xC6: case 0xC7: return 't';
    case 0xB4: case 0xB9: case 0xB5: case 0xB6: return 'u';
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return 'v';
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return 'w';
    case 0xC5: case 0xCE: case 0xD7: case 0xD8: return 'n';
    case 0xB0: case 0xB1: case 0xB2: return 'a';
    case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: return '0';
    case 0x18: return '-';
    case 0x19: return '.';
    case 0x1A: return '+';
    case 0x1B: return ',';
    case 0xF8: return 'f';
    case 0xF1: return 'g';
    case 0xFE: case 0x07: return '~';
    default: return 0;
  }
}

class CursesTerminal;
CursesTerminal* liveTerminal = nullptr;
void restoreLiveTerminal();

// A terminfo string, or empty when the terminal has none.
std::string capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// The key a raw terminal gives for Ctrl-Z (the terminal driver's stop key is off).
constexpr KeyCode CtrlZ = 0x2C1A;
// The longest single wait for input when the caller waits without end.
constexpr int waitSliceMs = 250;

class CursesTerminal : public Terminal {
 public:
  // `processTerminal`: the terminal of the process (stdin/stdout), whose modes the
  // signal handlers hand back and take again.
  CursesTerminal(std::FILE* in, std::FILE* out, const char* termType, bool processTerminal)
      : in_(in), out_(out), processTerminal_(processTerminal) {
    utf8_ = setUpLocale();
    screen_ = newterm(termType, out, in);
    const char* name = termType ? termType : std::getenv("TERM");
    if (!screen_) {
      std::fprintf(stderr, "Cannot open the terminal (TERM=%s).\n", name ? name : "");
      std::exit(1);
    }
    set_term(screen_);
    // A terminal that cannot place the cursor (TERM=dumb) would show menus and windows
    // as lines run together: refused as one that is not known.
    if (capability("cup").empty()) {
      endwin();
      delscreen(screen_);
      std::fprintf(stderr, "Cannot open the terminal (TERM=%s): it cannot place the cursor.\n",
                   name ? name : "");
      std::exit(1);
    }
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    set_escdelay(25);
    intrflush(stdscr, FALSE);
    setUpColours();
    hasMouse_ = !capability("kmous").empty();
    liveTerminal = this;
    armHandover();
  }

  ~CursesTerminal() override {
    restore();
    if (liveTerminal == this) liveTerminal = nullptr;
    if (screen_) delscreen(screen_);
  }

  // Leave curses mode (idempotent); used by the exit and signal handlers too.
  void restore() {
    if (ended_) return;
    detail::disarmTerminalHandover();
    if (hungUp()) {
      ended_ = true;
      return;
    }
    mouseReporting(false);
    curs_set(1);
    endwin();
    ended_ = true;
  }

  int rows() override { return LINES; }

  bool fits(int rows) override { return COLS >= screenCols && LINES >= rows; }

  void draw(std::span<const Cell> cells, int rows, std::span<const bool> changedRows) override {
    if (hungUp()) return;
    if (!fits(rows)) {
      showTooSmall(rows);
      return;
    }
    tooSmall_ = false;
    std::size_t total = static_cast<std::size_t>(rows) * screenCols;
    if (shown_.size() != total) {
      shown_.assign(total, Cell{0, 0xFF});  // matches no real cell: every cell is sent
    }
    int visibleRows = std::min(rows, LINES);
    int visibleCols = std::min(screenCols, COLS);
    std::vector<cchar_t> run;
    for (int r = 0; r < visibleRows; ++r) {
      if (!changedRows[r]) continue;
      const Cell* want = &cells[r * screenCols];
      Cell* have = &shown_[r * screenCols];
      int c = 0;
      while (c < visibleCols) {
        if (want[c] == have[c]) {
          ++c;
          continue;
        }
        int start = c;
        run.clear();
        while (c < visibleCols && !(want[c] == have[c])) {
          run.push_back(toCurses(want[c]));
          have[c] = want[c];
          ++c;
        }
        mvadd_wchnstr(r, start, run.data(), static_cast<int>(run.size()));
      }
    }
  }

  void moveCursor(int row, int col, bool visible) override {
    if (hungUp()) return;
    if (tooSmall_) visible = false;
    curs_set(visible ? 1 : 0);
    move(std::min(row, LINES - 1), std::min(col, COLS - 1));
    refresh();
  }

  std::optional<InputEvent> poll(int timeoutMs) override {
    for (;;) {
      if (detail::takeContinued())
        if (auto event = takenBackAfterStop()) return event;
      if (!pending_.empty()) {
        DecodeResult d = decodeInput(pending_, true);
        if (d.status == DecodeStatus::Incomplete) {
          // ncurses has already waited for the rest of a sequence; what follows an
          // Esc is in its buffer or is not coming.
          if (readInto(5)) continue;
          d = decodeInput(pending_, false);
        }
        pending_.erase(0, std::max<std::size_t>(d.length, 1));
        if (d.status == DecodeStatus::Key && d.key == CtrlZ && processTerminal_) {
          // The handler stops the process (takeContinued follows); with no job-control
          // shell to continue it, Ctrl-Z means nothing.
          if (detail::jobControlCanResume()) std::raise(SIGTSTP);
          continue;
        }
        if (d.status == DecodeStatus::Key) return keyEvent(d.key);
        continue;
      }
      // An endless wait is cut into slices, so that a shutdown signal that came just
      // before it began still ends it.
      wtimeout(stdscr, timeoutMs < 0 ? waitSliceMs : timeoutMs);
      wint_t ch = 0;
      int got = wget_wch(stdscr, &ch);
      if (got == ERR) {
        // A signal may have cut the wait short (SIGCONT).
        if (detail::takeContinued()) return takenBackAfterStop();
        if (timeoutMs < 0 && shutdownSignal() == 0 && !hungUp()) continue;
        return std::nullopt;
      }
      if (got == KEY_CODE_YES) {
        if (auto event = specialKey(static_cast<int>(ch))) return event;
        if (timeoutMs >= 0) return std::nullopt;
        continue;
      }
      appendUtf8(static_cast<char32_t>(ch));
    }
  }

  void bell() override {
    if (!hungUp()) beep();
  }

  void suspend() override {
    detail::disarmTerminalHandover();
    mouseReporting(false);
    def_prog_mode();
    endwin();
  }

  void resume() override {
    if (hungUp()) return;
    reset_prog_mode();
    mouseReporting(mouseOn_);
    invalidate();
    refresh();
    armHandover();
  }

  bool hasMouse() override { return hasMouse_; }

  void invalidate() override {
    shown_.clear();
    clearok(curscr, TRUE);
  }

  // The one-line notice shown instead of a screen the terminal cannot hold.
  void showTooSmall(int rows) {
    char text[64];
    std::snprintf(text, sizeof text, "Terminal too small: %dx%d needed; Ctrl-C ends", screenCols, rows);
    erase();
    attrset(A_NORMAL);
    mvaddnstr(0, 0, text, std::max(COLS, 1));
    shown_.clear();
    tooSmall_ = true;
  }

  void enableMouse(bool on) override {
    mouseOn_ = on && hasMouse_;
    mouseReporting(mouseOn_);
  }

 private:
  // The process's terminal hung up: nothing is written to it any more.
  bool hungUp() const { return processTerminal_ && terminalHungUp(); }

  void setUpColours() {
    if (!has_colors()) return;
    start_color();
    sixteen_ = COLORS >= 16 && COLOR_PAIRS >= 129;
    if (sixteen_) {
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg)
          init_pair(static_cast<short>(1 + bg * 16 + fg),
                    static_cast<short>(pcToCurses[fg & 7] + (fg & 8 ? 8 : 0)), pcToCurses[bg]);
    } else if (COLOR_PAIRS >= 64) {
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 8; ++fg) {
          int pair = pairOf8(fg, bg);
          if (pair > 0) init_pair(static_cast<short>(pair), pcToCurses[fg], pcToCurses[bg]);
        }
    }
    colour_ = sixteen_ || COLOR_PAIRS >= 64;
  }

  // With 64 pairs: pair 0 is the fixed light grey on black, the rest fill 1..63.
  static int pairOf8(int fg, int bg) {
    int index = bg * 8 + fg;
    if (index == 7) return 0;
    return index < 7 ? index + 1 : index;
  }

  cchar_t toCurses(Cell cell) const {
    attr_t attrs = A_NORMAL;
    short pair = 0;
    int fg = cell.attr & 0x0F, bg = (cell.attr >> 4) & 0x07;
    if (cell.attr & 0x80) attrs |= A_BLINK;
    if (sixteen_) {
      pair = static_cast<short>(1 + bg * 16 + fg);
    } else if (colour_) {
      pair = static_cast<short>(pairOf8(fg & 7, bg));
      if (fg & 8) attrs |= A_BOLD;
    } else {
      if (bg == 2 || bg == 3 || bg == 6 || bg == 7) attrs |= A_REVERSE;
      if (fg & 8) attrs |= A_BOLD;
    }
    wchar_t text[2] = {L' ', L'\0'};
    if (utf8_) {
      text[0] = static_cast<wchar_t>(cell.uni != 0 ? cell.uni : cp437ToUnicode(cell.ch));
    } else if (cell.ch >= 0x20 && cell.ch < 0x7F) {
      text[0] = static_cast<wchar_t>(cell.ch);
    } else if (char line = lineDrawing(cell.ch)) {
      chtype acs = NCURSES_ACS(line);
      text[0] = static_cast<wchar_t>(acs & A_CHARTEXT);
      attrs |= acs & A_ATTRIBUTES;
    } else {
      // Whatever the locale can show of it, else a question mark.
      char buffer[MB_LEN_MAX];
      std::mbstate_t state{};
      auto wide = static_cast<wchar_t>(cp437ToUnicode(cell.ch));
      text[0] = std::wcrtomb(buffer, wide, &state) == static_cast<std::size_t>(-1) ? L'?' : wide;
    }
    cchar_t out{};
    setcchar(&out, text, attrs, pair, nullptr);
    return out;
  }

  static InputEvent keyEvent(KeyCode key) {
    InputEvent event;
    event.kind = InputEvent::Kind::Key;
    event.key = key;
    return event;
  }

  static InputEvent redrawEvent() {
    InputEvent event;
    event.kind = InputEvent::Kind::Redraw;
    return event;
  }

  // Continued after a stop: the handler has put back the program's terminal modes; let
  // curses set up the rest again and show every cell anew. Continued in the background,
  // the program first stops as a background reader does, until the shell's fg.
  std::optional<InputEvent> takenBackAfterStop() {
    const int fd = fileno(in_);
    if (!detail::terminalInForeground(fd)) std::raise(SIGTTIN);
    if (!detail::terminalInForeground(fd)) return std::nullopt;
    suspend();
    resume();
    return redrawEvent();
  }

  std::optional<InputEvent> specialKey(int code) {
    if (code == KEY_MOUSE) return mouseEvent();
    if (code == KEY_RESIZE) {
      invalidate();
      tooSmall_ = false;
      return redrawEvent();
    }
    if (KeyCode key = decodeCursesKey(code)) return keyEvent(key);
    return std::nullopt;
  }

  std::optional<InputEvent> mouseEvent() {
    MEVENT m{};
    if (getmouse(&m) != OK) return std::nullopt;
    InputEvent event;
    event.kind = InputEvent::Kind::Mouse;
    event.mouse.row = m.y;
    event.mouse.col = m.x;
    struct ButtonMasks { mmask_t pressed, released, clicked; MouseButton button; };
    const ButtonMasks masks[] = {
        {BUTTON1_PRESSED, BUTTON1_RELEASED, BUTTON1_CLICKED, MouseButton::Left},
        {BUTTON3_PRESSED, BUTTON3_RELEASED, BUTTON3_CLICKED, MouseButton::Right},
        {BUTTON2_PRESSED, BUTTON2_RELEASED, BUTTON2_CLICKED, MouseButton::Middle},
    };
    MouseButtons pressed;
    for (const auto& b : masks) {
      if (m.bstate & (b.pressed | b.clicked)) {
        buttonsHeld_ = buttonsHeld_.with(b.button);
        pressed = pressed.with(b.button);
        event.mouse.press = true;
      }
      if (m.bstate & (b.released | b.clicked)) buttonsHeld_ = buttonsHeld_.without(b.button);
    }
    // A click (press and release in one report) still counts as held for this event.
    event.mouse.buttons = buttonsHeld_.with(pressed);
    return event;
  }

  // Read one more character into the pending bytes, waiting at most timeoutMs.
  bool readInto(int timeoutMs) {
    wtimeout(stdscr, timeoutMs);
    wint_t ch = 0;
    int got = wget_wch(stdscr, &ch);
    if (got == ERR) return false;
    if (got == KEY_CODE_YES) {
      ungetch(static_cast<int>(ch));  // a function key: kept for the next read
      return false;
    }
    appendUtf8(static_cast<char32_t>(ch));
    return true;
  }

  void appendUtf8(char32_t ch) { pending_ += toUtf8(ch); }

  void mouseReporting(bool on) {
    if (!hasMouse_ || on == reporting_) return;
    if (on) {
      mouseinterval(0);
      mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
      std::fputs("\033[?1003h", out_);  // report movement too
    } else {
      mousemask(0, nullptr);
      std::fputs("\033[?1003l", out_);
    }
    std::fflush(out_);
    reporting_ = on;
    if (!ended_) armHandover();
  }

  // The bytes that switch the terminal's mouse reporting on or off, as curses does.
  std::string mouseSwitch(bool on) const {
    std::string bytes = on ? "" : "\033[?1003l";
    const std::string xm = capability("XM");
    if (!xm.empty()) bytes += tiparm(xm.c_str(), on ? 1 : 0);
    else bytes += on ? "\033[?1000h" : "\033[?1000l";
    if (on) bytes += "\033[?1003h";
    return bytes;
  }

  // Tell the signal handlers how to hand this terminal back and take it again.
  void armHandover() {
    if (!processTerminal_) return;
    std::string leave, enter;
    if (reporting_) leave += mouseSwitch(false);
    leave += capability("sgr0") + capability("cnorm") + capability("rmkx") + capability("rmcup");
    enter += capability("smcup") + capability("smkx");
    if (reporting_) enter += mouseSwitch(true);
    detail::armTerminalHandover(fileno(in_), fileno(out_), leave, enter);
  }

  std::FILE* in_;
  std::FILE* out_;
  bool processTerminal_;
  bool tooSmall_ = false;
  SCREEN* screen_ = nullptr;
  bool utf8_ = true;
  bool sixteen_ = false, colour_ = false;
  bool hasMouse_ = false, mouseOn_ = false, reporting_ = false;
  bool ended_ = false;
  MouseButtons buttonsHeld_;
  std::vector<Cell> shown_;  // what the terminal shows now
  std::string pending_;      // input bytes not yet decoded
};

void restoreLiveTerminal() {
  if (liveTerminal) liveTerminal->restore();
}

}  // namespace

std::unique_ptr<Terminal> makeCursesTerminal() {
  // Before curses starts, so that it installs no signal handlers of its own.
  detail::installTerminalSignals(fileno(stdin));
  static bool restoreAtExit = false;
  if (!restoreAtExit) restoreAtExit = std::atexit(restoreLiveTerminal) == 0;
  return std::make_unique<CursesTerminal>(stdin, stdout, nullptr, true);
}

std::unique_ptr<Terminal> makeCursesTerminal(std::FILE* in, std::FILE* out, const char* termType) {
  return std::make_unique<CursesTerminal>(in, out, termType, false);
}

}  // namespace kit
