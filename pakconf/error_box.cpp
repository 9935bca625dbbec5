#include "pakconf/error_box.h"

#include "common/popup.h"

namespace pakconf {

int showError(std::string_view text) {
  // Fixed attributes: the box stays readable whatever colours are being edited.
  return common::showPopup(text, "[ Error ]", 0x4F, 0x4E, "\t\tError: %s\n");
}

}  // namespace pakconf
