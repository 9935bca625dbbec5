/*
 * Shows a one-line message, and an optional detail line, in a small single-bordered window near
 * the cursor. It then rings the bell, waits for a key or button, closes the window and puts the
 * cursor back. In batch mode it prints the text with the given format instead and returns 0.
 * messagePopup is the ordinary message in the Verify colours.
 */
#include "common/popup.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/settings.h"
#include "kit/keys.h"
#include "kit/utf8.h"
#include "kit/video.h"
#include "kit/window.h"

namespace common {

// Nonzero in a batch run; here and in the confirm prompt it replaces every window with printed
// output or a yes.
std::uint16_t batchMode = 0;

int showPopup(std::string_view text, std::string_view title, std::uint8_t borderAttr,
              std::uint8_t textAttr, const char* batchFormat, std::string_view detail) {
  if (batchMode) {
    // batchFormat must hold exactly one %s, which receives the text.
    std::printf(batchFormat, std::string(text).c_str());
    if (!detail.empty()) std::printf("\t\t%s\n", std::string(detail).c_str());
    std::fflush(stdout);
    return 0;
  }
  // The detail line (a program's own words) keeps its start when it must be cut.
  const std::string shownDetail =
      detail.empty() ? std::string() : kit::cellHead(detail, kit::screenCols - 4);
  const int detailWidth = kit::cellWidth(shownDetail);
  // The width is the longer line plus 3. A 20-character text gives 23, and the window then spans
  // 24 columns from col to col + width, borders included.
  const int width = std::max(static_cast<int>(text.size()), detailWidth) + 3;
  const int height = detail.empty() ? 3 : 4;
  const int r = kit::cursorRow();
  const int c = kit::cursorCol();
  // Below the last text in the upper part of the screen, above it lower down.
  int row = r <= 20 ? r + 2 : r - 4;
  row = std::max(std::min(row, kit::screenRows() - height), 0);
  int col = c;
  // The window is shifted left so its right border stays before the last column. A window wider
  // than the screen leaves col negative and gives WinTooWide.
  if (c + width >= kit::screenCols) col = kit::screenCols - 1 - width;
  if (col < 0) return kit::WinTooWide;
  // On a monochrome screen, fixed attributes replace the caller's colours.
  if (kit::monochrome()) {
    borderAttr = 0x07;
    textAttr = 0x0F;
  }
  if (kit::openWindow(row, col, row + height - 1, col + width, kit::BorderSingle, borderAttr, textAttr) == 0)
    return kit::WinBadRect;
  kit::setTitle(title, kit::TitlePos::Center, borderAttr);
  kit::writeAt(0, 0, textAttr, std::string(" ").append(text));
  if (!shownDetail.empty()) kit::writeNameAt(1, 1, textAttr, shownDetail);
  kit::terminalBell();
  kit::waitKeyOrButton();
  kit::closeWindow();
  // Writing into the window moved the cursor, so the position read before is restored.
  kit::setCursor(r, c);
  return 0;
}

int messagePopup(std::string_view text) {
  return showPopup(text, "[ Message ]", colorOf(VerifyBorder), colorOf(VerifyText),
                   "\t\tMessage: %s\n");
}

}  // namespace common
