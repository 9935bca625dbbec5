// The boxed entry windows of both programs' screens: a window with a shadow and a
// centred title holding one entry field.
#pragma once
#include <string>
#include <string_view>

#include "common/settings.h"
#include "kit/form.h"
#include "kit/window.h"

namespace common {

// Opens the window (a frame of double horizontal and single vertical lines unless another
// border style is given); the window is closed and the cursor hidden with the scope.
class EntryWindow {
 public:
  EntryWindow(int top, int left, int bottom, int right, ColorSlot border, ColorSlot inside,
              std::string_view title, int borderStyle = kit::BorderDoubleHorz);
  ~EntryWindow();
  EntryWindow(const EntryWindow&) = delete;
  EntryWindow& operator=(const EntryWindow&) = delete;
  bool open() const { return handle_ != 0; }

 private:
  kit::WindowHandle handle_;
};

// Edit one field at an inside position of the active window. On Enter the padded text
// is handed back in `text` and the result is true; on Esc `text` stays as it was. A
// path field holds a name in UTF-8 (kit::FormField::name).
enum class FieldKind { Text, Path };
bool editField(int col, int length, kit::CharClass cls, ColorSlot attr, std::string& text,
               FieldKind kind = FieldKind::Text);

}  // namespace common
