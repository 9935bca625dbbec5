// Start and end of pakconf, the settings editor.
#pragma once

namespace pakconf {

// The whole run: loads PAKSIFT.CFG (or the defaults), runs the options menu, gives the
// terminal back. Returns 0, or 1 when "Exit/Save" could not write the file or there is
// no terminal to run on.
int runPakconf(int argc, char** argv);

}  // namespace pakconf
