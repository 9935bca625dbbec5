// The pop-ups both programs use: a one-line boxed message placed next to the cursor
// that beeps and waits for a key. In a batch run they write a line to standard output.
#pragma once
#include <cstdint>
#include <string_view>

namespace common {

// Set for an unattended run: no window opens and nothing waits for a key; pop-ups and
// status windows each write one line to standard output instead.
extern std::uint16_t batchMode;

// Show a text in a one-row box with a title, beep, wait for a key. A detail (UTF-8,
// such as a program's own message) takes a second row, its end cut to the screen's
// width. In batch mode, prints batchFormat (one %s) with the text instead, and
// the detail on a line of its own ("\t\t%s\n"). Returns 0 when shown or printed, 8 when
// the text is too wide for the screen, or the kit's error code.
int showPopup(std::string_view text, std::string_view title, std::uint8_t borderAttr,
              std::uint8_t textAttr, const char* batchFormat, std::string_view detail = {});

// Information: "[ Message ]" in VerifyBorder/VerifyText; batch line "\t\tMessage: %s\n".
int messagePopup(std::string_view text);

}  // namespace common
