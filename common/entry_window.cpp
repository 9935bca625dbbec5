/*
 * Keeps a bordered, shadowed, titled window open for the life of an EntryWindow, and edits one
 * field of the active window by running a one-field form.
 */
#include "common/entry_window.h"

#include <span>

#include "kit/video.h"

namespace common {

EntryWindow::EntryWindow(int top, int left, int bottom, int right, ColorSlot border, ColorSlot inside,
                         std::string_view title, int borderStyle)
    : handle_(kit::openWindow(top, left, bottom, right, borderStyle, colorOf(border), colorOf(inside))) {
  // A refused rectangle leaves handle_ at 0, so no shadow or title is added and the destructor
  // closes nothing.
  if (handle_ == 0) return;
  kit::addShadow(colorOf(Shadow));
  kit::setTitle(title, kit::TitlePos::Center, colorOf(border));
}

EntryWindow::~EntryWindow() {
  kit::hideCursor();
  if (handle_ != 0 && kit::windowOpen(handle_)) kit::closeWindow(handle_);
}

bool editField(int col, int length, kit::CharClass cls, ColorSlot attr, std::string& text, FieldKind kind) {
  kit::FormField field;
  // The name flag is set only for path fields.
  field.name = kind == FieldKind::Path;
  field.col = col;
  field.length = length;
  field.cls = cls;
  field.attr = colorOf(attr);
  field.text = text;
  // Any nonzero form result leaves the caller's text untouched; only a zero result copies the
  // edited text back.
  if (kit::runForm(std::span(&field, 1)) != 0) return false;
  text = field.text;
  return true;
}

}  // namespace common
