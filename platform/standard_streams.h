// A program started with standard input, output or error closed would hand those
// numbers to the next files it opens, and its messages would be written into them.
#pragma once

namespace platform {

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null. Call before
// anything else is opened.
void openClosedStandardStreams();

}  // namespace platform
