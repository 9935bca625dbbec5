/*
 * Runs a single form field inside a bordered, shadowed, titled window and returns the trimmed
 * text, and sizes fields so that a stored value fits in them.
 */
#include "pakconf/entry_window.h"

#include <algorithm>
#include <array>

#include "kit/video.h"
#include "kit/window.h"

namespace pakconf {

std::optional<std::string> editInWindow(const EntryWindow& w, std::string_view start) {
  const kit::WindowHandle handle =
      kit::openWindow(w.top, w.left, w.bottom, w.right, kit::BorderDoubleHorz, common::colorOf(w.border),
                      common::colorOf(w.text));
  // A window that fails to open is reported the same way as Esc.
  if (handle == 0) return std::nullopt;
  kit::addShadow(common::colorOf(common::Shadow));
  kit::setTitle(w.title, kit::TitlePos::Center, common::colorOf(w.border));
  std::array<kit::FormField, 1> field{};
  field[0].row = 0;
  field[0].col = w.fieldCol;
  field[0].length = w.length;
  field[0].cls = w.cls;
  field[0].text = std::string(start);
  field[0].attr = common::colorOf(w.text);
  field[0].name = w.name;
  const bool accepted = kit::runForm(field) == 0;
  kit::hideCursor();
  kit::closeWindow(handle);
  if (!accepted) return std::nullopt;
  std::string text = field[0].text;
  // An all-blank field gives npos + 1 == 0, so the result is the empty string.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

int fieldLengthFor(std::string_view stored, int usual, int max) {
  // usual must not exceed max. For example, with usual 48 and max 80, a 60-byte text gives 60 and
  // a 10-byte one gives 48.
  return std::clamp(static_cast<int>(stored.size()), usual, max);
}

}  // namespace pakconf
