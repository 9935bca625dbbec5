// Entry forms and single-line reading.
#include "kit/form.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "kit/cp437.h"
#include "kit/keys.h"
#include "kit/utf8.h"
#include "kit/video.h"
#include "kit/window.h"

namespace kit {
namespace {

// Puts the cursor's visibility back as it was found.
class CursorKeeper {
 public:
  CursorKeeper() : wasVisible_(cursorVisible()) { showCursor(); }
  ~CursorKeeper() {
    if (wasVisible_) showCursor();
    else hideCursor();
  }
  CursorKeeper(const CursorKeeper&) = delete;
  CursorKeeper& operator=(const CursorKeeper&) = delete;

 private:
  bool wasVisible_;
};

// A key that types a character: control codes and extended keys (low byte 0) do not.
bool typesChar(KeyCode key) { return keyChar(key) >= 0x20; }

// One position of a field: the bytes of one character (one CP437 byte, or in a name
// field the UTF-8 bytes of one character, or one byte that is not valid UTF-8, kept as
// it was).
using Unit = std::string;

std::vector<Unit> unitsOf(std::string_view text, bool name, int length) {
  std::vector<Unit> units;
  while (!text.empty() && static_cast<int>(units.size()) < length) {
    const std::size_t n = name ? utf8Length(text) : 1;
    units.emplace_back(text.substr(0, n));
    text.remove_prefix(n);
  }
  units.resize(static_cast<std::size_t>(std::max(length, 0)), Unit(" "));
  return units;
}

std::string textOf(const std::vector<Unit>& units) {
  std::string text;
  for (const Unit& unit : units) text += unit;
  return text;
}

// One field while it is edited. A field longer than the room left in the window
// scrolls sideways so the cursor stays in view.
struct FieldState {
  std::vector<Unit> text;
  int offset = 0;  // first shown position
};

int shownWidth(const FormField& f) {
  return std::max(0, std::min(std::max(f.length, 1), windowCols() - f.col));
}

void keepInView(const FormField& f, FieldState& s, int pos) {
  const int width = shownWidth(f);
  if (width <= 0) return;
  if (pos < s.offset) s.offset = pos;
  if (pos >= s.offset + width) s.offset = pos - width + 1;
}

void drawField(const FormField& f, const FieldState& s, bool editing) {
  const std::uint8_t attr = (editing && f.editAttr != 0) ? f.editAttr : f.attr;
  const int width = shownWidth(f);
  if (width <= 0) return;
  const auto first = s.text.begin() + std::min<std::ptrdiff_t>(s.offset, std::ssize(s.text));
  const auto last = first + std::min<std::ptrdiff_t>(width, s.text.end() - first);
  if (!f.name) {
    writeAt(f.row, f.col, attr, textOf(std::vector<Unit>(first, last)));
    return;
  }
  // Each position one cell: a byte that is not valid UTF-8 on its own shows as U+FFFD
  // even where its neighbours would make a character of it.
  std::string shown;
  for (auto unit = first; unit != last; ++unit)
    shown += cellChars(*unit) == U"\uFFFD" ? toUtf8(U'\uFFFD') : *unit;
  writeNameAt(f.row, f.col, attr, shown);
}

// End goes behind the last character that is not a blank (on the last position at most).
int endPosition(const std::vector<Unit>& text) {
  int pos = 0;
  for (int i = 0; i < std::ssize(text); ++i)
    if (text[static_cast<std::size_t>(i)] != " ") pos = i + 1;
  return std::min(pos, static_cast<int>(text.size()) - 1);
}

}  // namespace

bool charAllowed(CharClass cls, std::uint8_t ch) {
  if (ch < 0x20) return false;
  switch (cls) {
    case CharClass::Any:
      return true;
    case CharClass::Printable:
      return ch <= 0x7E;
    case CharClass::FileName:
      return std::string_view("*?;,=+<>|[]\"").find(static_cast<char>(ch)) == std::string_view::npos;
  }
  return false;
}

int runForm(std::span<FormField> fields) {
  if (fields.empty()) return -1;
  const int count = static_cast<int>(fields.size());
  std::vector<FieldState> state(fields.size());
  for (int i = 0; i < count; ++i)
    state[i].text = unitsOf(fields[i].text, fields[i].name, std::max(fields[i].length, 1));
  CursorKeeper cursor;
  int cur = 0, pos = 0;
  bool insertMode = false;
  for (int i = 0; i < count; ++i) drawField(fields[i], state[i], i == cur);

  auto goField = [&](int next) {
    drawField(fields[cur], state[cur], false);
    cur = next;
    pos = 0;
  };

  for (;;) {
    FormField& f = fields[cur];
    FieldState& s = state[cur];
    keepInView(f, s, pos);
    drawField(f, s, true);
    gotoXY(f.row, f.col + pos - s.offset);

    const KeyCode key = getKey();
    if (key == keys::Esc) return -1;
    if (key == keys::CtrlEnter || key == keys::F10 || (key == keys::Enter && cur == count - 1)) break;
    if (key == keys::Enter || key == keys::Tab || key == keys::Down) {
      goField((cur + 1) % count);
    } else if (key == keys::Up) {
      goField((cur + count - 1) % count);
    } else if (key == keys::Left) {
      pos = std::max(pos - 1, 0);
    } else if (key == keys::Right) {
      pos = std::min(pos + 1, static_cast<int>(s.text.size()) - 1);
    } else if (key == keys::Home) {
      pos = 0;
    } else if (key == keys::End) {
      pos = endPosition(s.text);
    } else if (key == keys::Insert) {
      insertMode = !insertMode;
    } else if (key == keys::Backspace) {
      if (pos > 0) {
        s.text.erase(s.text.begin() + --pos);
        s.text.emplace_back(" ");
      }
    } else if (key == keys::Delete) {
      s.text.erase(s.text.begin() + pos);
      s.text.emplace_back(" ");
    } else if (typesChar(key) && charAllowed(f.cls, keyChar(key))) {
      // A name field holds the typed character in UTF-8.
      const Unit ch = f.name ? toUtf8(cp437ToUnicode(keyChar(key))) : Unit(1, static_cast<char>(keyChar(key)));
      if (insertMode) {
        // Inserting never pushes a typed character out of the end of the field.
        if (s.text.back() != " ") continue;
        s.text.insert(s.text.begin() + pos, ch);
        s.text.pop_back();
      } else {
        s.text[static_cast<std::size_t>(pos)] = ch;
      }
      pos = std::min(pos + 1, static_cast<int>(s.text.size()) - 1);
    }
  }
  for (int i = 0; i < count; ++i) {
    fields[i].text = textOf(state[i].text);
    drawField(fields[i], state[i], false);
  }
  return 0;
}

int readLine(std::string& text, int maxLen, CharClass cls, std::uint8_t attr) {
  maxLen = std::max(maxLen, 0);
  const int row = windowCursorRow(), col = windowCursorCol();
  std::string line = text.substr(0, static_cast<std::size_t>(maxLen));
  CursorKeeper cursor;
  writeRepeat(row, col, attr, ' ', maxLen);
  writeAt(row, col, attr, line);
  for (;;) {
    gotoXY(row, col + static_cast<int>(line.size()));
    const KeyCode key = getKey();
    if (key == keys::Esc) return -1;
    if (key == keys::Enter) {
      text = line;
      return 0;
    }
    if (key == keys::Backspace) {
      if (!line.empty()) {
        line.pop_back();
        writeAt(row, col + static_cast<int>(line.size()), attr, " ");
      }
    } else if (typesChar(key) && charAllowed(cls, keyChar(key)) &&
               static_cast<int>(line.size()) < maxLen) {
      writeAt(row, col + static_cast<int>(line.size()), attr,
              std::string(1, static_cast<char>(keyChar(key))));
      line.push_back(static_cast<char>(keyChar(key)));
    }
  }
}

}  // namespace kit
