// The attribute picker: a 16 x 8 grid of every foreground on every background, drawn
// at rows 1 to 18, columns 1 to 28 over whatever the screen shows.
#pragma once
#include <cstdint>

namespace pakconf {

// Arrows move the frame (wrapping around), Enter or Ctrl-Enter accept, Esc cancels; the
// mouse does nothing. Returns the chosen attribute (blink bit clear) or, on cancel, attr
// unchanged. The screen under the grid is put back.
std::uint8_t pickAttribute(std::uint8_t attr);

}  // namespace pakconf
