// A boxed window with one entry field, as the directory and program-name editors use.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "common/settings.h"
#include "kit/form.h"

namespace pakconf {

struct EntryWindow {
  int top, left, bottom, right;
  common::ColorSlot border, text;  // the field is drawn in the text slot
  std::string_view title;  // centred on the top border
  int fieldCol;            // on the window's first inside row
  int length;
  kit::CharClass cls;
  bool name = false;       // the field holds a path in UTF-8 (kit::FormField::name)
};

// Edits start in the window; the accepted text without its trailing padding, or
// nothing on Esc. The window has a shadow and is closed again before returning.
std::optional<std::string> editInWindow(const EntryWindow& window, std::string_view start);

// A field's length: the usual one, grown to a stored text that is longer (within max),
// so accepting the unchanged field never cuts it.
int fieldLengthFor(std::string_view stored, int usual, int max);

}  // namespace pakconf
