// Start-up, working phase and shutdown of the scanner.
#pragma once
#include <string_view>

namespace paksift::frame {

// The whole run: returns the exit status (98 after the usage screen, 9 when memory could
// not be had, a BatchStatus for /q, 0 otherwise). The terminal is given back on
// every way out.
int runPaksift(int argc, char** argv);

// The background fill and the banner on the bottom row (the banner window stays open).
void showMainScreen();
// The text of the bottom-row banner.
std::string_view mainBannerText();
// Pack a changed packet back, remove ./scanwork, close the windows and free the
// conference table; switchedRows: the start-up changed the number of screen rows.
// False when the changed packet could not be packed back (the changes are kept).
bool shutdownProgram(bool switchedRows);

}  // namespace paksift::frame
