#include "pakconf/error_box.h"

#include "common/popup.h"

int showError(std::string_view text) {
  // Fixed attributes: the box stays readable whatever colours are being edited.
  return showPopup(text, "[ Error ]", 0x4F, 0x4E, "\t\tError: %s\n");
}
