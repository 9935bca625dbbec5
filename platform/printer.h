// The printer: the spooler's `lp` on standard input, or the device or file named by
// PAKSIFT_PRINTER.
#pragma once
#include <cstdio>

namespace platform {

// Ready: the PAKSIFT_PRINTER device or file opens for writing, or the spooler exists.
bool printerReady();
// A stream to the printer; nullptr when it cannot be opened. Close with closePrinter.
std::FILE* openPrinter();
// Returns false when the printer reported a failure.
bool closePrinter(std::FILE* stream);

}  // namespace platform
