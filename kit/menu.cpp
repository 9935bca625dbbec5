// Bar and pull-down menus: drawing, the bar, quick keys, help line and handlers.
#include "kit/menu.h"

#include <algorithm>

#include "kit/input.h"
#include "kit/keys.h"
#include "kit/video.h"
#include "kit/window.h"
#include "platform/ascii.h"

namespace kit {
namespace {

// One running menu. Menus nest (a handler may run another menu), so the running
// ones form a stack; redrawMenuItem finds its menu there.
struct RunningMenu {
  Menu* menu = nullptr;
  WindowHandle window = 0;
  WindowHandle helpWindow = 0;  // own row for a help line outside the menu window
  int current = -1;             // index of the highlighted item, -1 when none
  std::vector<int> drawnWidth;  // columns each item covered when last drawn
};

std::vector<RunningMenu*> runningMenus;

int insideTop(const Menu& m) { return m.top + (m.borderStyle == BorderNone ? 0 : 1); }
int insideLeft(const Menu& m) { return m.left + (m.borderStyle == BorderNone ? 0 : 1); }
int insideBottom(const Menu& m) { return m.bottom - (m.borderStyle == BorderNone ? 0 : 1); }
int insideRight(const Menu& m) { return m.right - (m.borderStyle == BorderNone ? 0 : 1); }


// Position of the quick key in the text, or npos when the text lacks it.
std::size_t quickKeyPos(const MenuItem& item) {
  if (item.quickKey == 0) return std::string::npos;
  for (std::size_t i = 0; i < item.text.size(); ++i)
    if (platform::asciiUpper(item.text[i]) == platform::asciiUpper(item.quickKey)) return i;
  return std::string::npos;
}

int barWidthOf(const Menu& m, const MenuItem& item) {
  return m.barWidth > 0 ? m.barWidth : m.textOffset + static_cast<int>(item.text.size());
}

RunningMenu* findRunning(const Menu& menu) {
  for (auto it = runningMenus.rbegin(); it != runningMenus.rend(); ++it)
    if ((*it)->menu == &menu) return *it;
  return nullptr;
}

// Draw into the menu window, which may have lost the front to a handler's window or
// to a "before" operation; the window that was active is put back in front afterwards.
class DrawIn {
 public:
  explicit DrawIn(WindowHandle target) : target_(target), previous_(activeWindow()) {
    if (previous_ != target_) activateWindow(target_);
  }
  ~DrawIn() {
    if (previous_ != target_ && previous_ != 0 && windowOpen(previous_)) activateWindow(previous_);
  }
  DrawIn(const DrawIn&) = delete;
  DrawIn& operator=(const DrawIn&) = delete;

 private:
  WindowHandle target_, previous_;
};

void drawItem(RunningMenu& run, int index) {
  Menu& m = *run.menu;
  if (index < 0 || index >= static_cast<int>(m.items.size())) return;
  run.drawnWidth.resize(m.items.size(), 0);
  const MenuItem& item = m.items[index];
  const int width = barWidthOf(m, item);
  const int clear = std::max(width, run.drawnWidth[index]);
  const bool highlighted = index == run.current;
  // Columns an older, longer text covered go back to the inside colour too.
  writeRepeat(item.row, item.col, m.insideAttr, ' ', clear);
  if (highlighted) writeRepeat(item.row, item.col, m.barAttr, ' ', width);
  const int textCol = item.col + m.textOffset;
  if (highlighted) {
    writeAt(item.row, textCol, m.barAttr, item.text);
  } else if (item.disabled) {
    writeAt(item.row, textCol, m.disabledAttr, item.text);
  } else {
    writeAt(item.row, textCol, m.textAttr, item.text);
    const std::size_t q = quickKeyPos(item);
    if (q != std::string::npos)
      writeAt(item.row, textCol + static_cast<int>(q), m.quickAttr, item.text.substr(q, 1));
  }
  run.drawnWidth[index] = width;
}

void drawAllItems(RunningMenu& run) {
  for (int i = 0; i < static_cast<int>(run.menu->items.size()); ++i) drawItem(run, i);
}

bool helpInsideMenu(const Menu& m) {
  return m.helpRow >= insideTop(m) && m.helpRow <= insideBottom(m);
}

void drawHelp(RunningMenu& run) {
  const Menu& m = *run.menu;
  if (m.helpRow < 0 || run.current < 0) return;
  const std::string& help = m.items[run.current].help;
  if (helpInsideMenu(m)) {
    const int row = m.helpRow - insideTop(m);
    const int col = std::max(0, m.helpCol - insideLeft(m));
    writeRepeat(row, col, m.helpAttr, ' ', insideRight(m) - insideLeft(m) + 1 - col);
    writeAt(row, col, m.helpAttr, help);
  } else if (run.helpWindow != 0 && windowOpen(run.helpWindow)) {
    DrawIn in(run.helpWindow);
    writeRepeat(0, m.helpCol, m.helpAttr, ' ', screenCols - m.helpCol);
    writeAt(0, m.helpCol, m.helpAttr, help);
  }
}

bool selectable(const Menu& m, int index) {
  return index >= 0 && index < static_cast<int>(m.items.size()) && !m.items[index].disabled;
}

int firstEnabled(const Menu& m) {
  for (int i = 0; i < static_cast<int>(m.items.size()); ++i)
    if (selectable(m, i)) return i;
  return -1;
}

int lastEnabled(const Menu& m) {
  for (int i = static_cast<int>(m.items.size()) - 1; i >= 0; --i)
    if (selectable(m, i)) return i;
  return -1;
}

// The next enabled item from `from` in direction step (+1/-1), wrapping around.
int stepEnabled(const Menu& m, int from, int step) {
  const int n = static_cast<int>(m.items.size());
  if (n == 0) return -1;
  int i = from < 0 ? (step > 0 ? n - 1 : 0) : from;
  for (int k = 0; k < n; ++k) {
    i = (i + step + n) % n;
    if (selectable(m, i)) return i;
  }
  return -1;
}

int quickKeyItem(const Menu& m, std::uint8_t ch) {
  if (ch < 0x20 || ch >= 0x80) return -1;
  for (int i = 0; i < static_cast<int>(m.items.size()); ++i) {
    const MenuItem& item = m.items[i];
    if (selectable(m, i) && quickKeyPos(item) != std::string::npos &&
        platform::asciiUpper(item.quickKey) == platform::asciiUpper(static_cast<char>(ch)))
      return i;
  }
  return -1;
}

int itemAt(const Menu& m, int screenRow, int screenCol) {
  const int row = screenRow - insideTop(m), col = screenCol - insideLeft(m);
  for (int i = 0; i < static_cast<int>(m.items.size()); ++i) {
    const MenuItem& item = m.items[i];
    if (item.row == row && col >= item.col && col < item.col + barWidthOf(m, item)) return i;
  }
  return -1;
}

// Move the bar and let it come to rest: the old and new items are redrawn, the
// item's "before" operation runs and the help line shows its text.
void moveBar(RunningMenu& run, int to) {
  const int from = run.current;
  run.current = to;
  if (from >= 0) drawItem(run, from);
  if (to < 0) return;
  drawItem(run, to);
  run.menu->currentTag = run.menu->items[to].tag;
  if (run.menu->items[to].before) {
    run.menu->items[to].before();
    if (!windowOpen(run.window)) return;
    activateWindow(run.window);
  }
  drawHelp(run);
}

// Keeps the running state on the stack and the windows open for exactly as long as
// runMenu runs, also when a key script runs out and throws.
class MenuSession {
 public:
  explicit MenuSession(RunningMenu& run) : run_(run) { runningMenus.push_back(&run_); }
  ~MenuSession() {
    std::erase(runningMenus, &run_);
    if (run_.window != 0 && windowOpen(run_.window)) closeWindow(run_.window);
    if (run_.helpWindow != 0 && windowOpen(run_.helpWindow)) closeWindow(run_.helpWindow);
    if (cursorWasVisible_) showCursor();
  }
  MenuSession(const MenuSession&) = delete;
  MenuSession& operator=(const MenuSession&) = delete;

 private:
  RunningMenu& run_;
  bool cursorWasVisible_ = cursorVisible();
};

}  // namespace

MenuItem* findMenuItem(Menu& menu, int tag) {
  for (MenuItem& item : menu.items)
    if (item.tag == tag) return &item;
  return nullptr;
}

void redrawMenuItem(Menu& menu, int tag) {
  RunningMenu* run = findRunning(menu);
  if (run == nullptr || !windowOpen(run->window)) return;
  for (int i = 0; i < static_cast<int>(menu.items.size()); ++i) {
    if (menu.items[i].tag != tag) continue;
    DrawIn in(run->window);
    drawItem(*run, i);
  }
}

void resetMenus() { runningMenus.clear(); }

int runMenu(Menu& menu) {
  RunningMenu run;
  run.menu = &menu;
  if (menu.helpRow >= 0 && !helpInsideMenu(menu)) {
    run.helpWindow = openWindow(menu.helpRow, 0, menu.helpRow, screenCols - 1, BorderNone,
                                menu.helpAttr, menu.helpAttr);
  }
  run.window = openWindow(menu.top, menu.left, menu.bottom, menu.right, menu.borderStyle,
                          menu.borderAttr, menu.insideAttr);
  MenuSession session(run);
  if (run.window == 0) return -1;
  if (!menu.title.empty())
    setTitle(menu.title, menu.titlePos, menu.borderAttr);
  if (menu.shadow) addShadow(menu.shadowAttr);
  hideCursor();

  int start = -1;
  for (int i = 0; i < static_cast<int>(menu.items.size()); ++i)
    if (menu.items[i].tag == menu.initialTag && selectable(menu, i)) start = i;
  if (start < 0) start = firstEnabled(menu);
  drawAllItems(run);
  moveBar(run, start);

  const bool bar = menu.kind == MenuKind::Bar;
  for (;;) {
    if (!windowOpen(run.window)) return -1;
    activateWindow(run.window);
    const Event in = nextEvent();
    if (!windowOpen(run.window)) return -1;
    activateWindow(run.window);

    int chosen = -1;
    if (in.isMouse()) {
      // Right button: leave. Left button: choose the item under the pointer. Moving
      // the pointer over an item brings the bar there.
      const MouseInput& mouse = in.mouse;
      const bool press = mouse.action == MouseAction::Press;
      const int under = itemAt(menu, mouse.row, mouse.col);
      if (press && mouse.held.has(MouseButton::Right)) return -1;
      if (!selectable(menu, under)) continue;
      if (!(press && mouse.held.has(MouseButton::Left))) {
        if (under != run.current) moveBar(run, under);
        continue;
      }
      chosen = under;
    } else if (in.kind != Event::Kind::Key) {
      continue;
    } else if (in.key == keys::Esc) {
      return -1;
    } else if (in.key == keys::Enter) {
      chosen = run.current;
    } else if (in.key == keys::Home) {
      moveBar(run, firstEnabled(menu));
      continue;
    } else if (in.key == keys::End) {
      moveBar(run, lastEnabled(menu));
      continue;
    } else if (in.key == (bar ? keys::Left : keys::Up)) {
      moveBar(run, stepEnabled(menu, run.current, -1));
      continue;
    } else if (in.key == (bar ? keys::Right : keys::Down)) {
      moveBar(run, stepEnabled(menu, run.current, +1));
      continue;
    } else if (bar && in.key == keys::Down) {
      if (run.current < 0 || !menu.items[run.current].opensPulldown) continue;
      chosen = run.current;
    } else {
      chosen = quickKeyItem(menu, keyChar(in.key));
    }
    if (!selectable(menu, chosen)) continue;

    if (chosen != run.current) moveBar(run, chosen);
    const int tag = menu.items[chosen].tag;
    if (menu.items[chosen].handler) {
      // Copy: the handler may change the menu's items.
      std::function<void()> handler = menu.items[chosen].handler;
      handler();
    }
    if (!menu.staysOpen) return tag;
    if (!windowOpen(run.window)) return -1;
    activateWindow(run.window);
    hideCursor();
    // The handler may have changed texts and flags, or disabled the item itself.
    if (!selectable(menu, run.current)) {
      const int next = stepEnabled(menu, run.current, +1);
      run.current = -1;
      drawAllItems(run);
      moveBar(run, next);
    } else {
      drawAllItems(run);
      menu.currentTag = menu.items[run.current].tag;
      drawHelp(run);
    }
  }
}

}  // namespace kit
