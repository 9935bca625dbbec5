#include "common/popup.h"

#include <cstdio>
#include <string>

#include "common/settings.h"
#include "kit/keys.h"
#include "kit/video.h"
#include "kit/window.h"

std::uint16_t batchMode = 0;

int showPopup(std::string_view text, std::string_view title, std::uint8_t borderAttr,
              std::uint8_t textAttr, const char* batchFormat) {
  if (batchMode) {
    std::printf(batchFormat, std::string(text).c_str());
    std::fflush(stdout);
    return 0;
  }
  const int width = static_cast<int>(text.size()) + 3;
  const int r = kit::cursorRow();
  const int c = kit::cursorCol();
  // Below the last text in the upper part of the screen, above it lower down.
  const int row = r <= 20 ? r + 2 : r - 4;
  int col = c;
  if (c + width >= kit::screenCols) col = kit::screenCols - 1 - width;
  if (col < 0) return kit::WinTooWide;
  if (kit::monochrome()) {
    borderAttr = 0x07;
    textAttr = 0x0F;
  }
  if (kit::openWindow(row, col, row + 2, col + width, kit::BorderSingle, borderAttr, textAttr) == 0)
    return kit::WinBadRect;
  kit::setTitle(title, kit::TitlePos::Center, borderAttr);
  kit::writeAt(0, 0, textAttr, std::string(" ").append(text));
  kit::terminalBell();
  kit::waitKeyOrButton();
  kit::closeWindow();
  kit::setCursor(r, c);
  return 0;
}

int messagePopup(std::string_view text) {
  return showPopup(text, "[ Message ]", colorOf(VerifyBorder), colorOf(VerifyText),
                   "\t\tMessage: %s\n");
}
