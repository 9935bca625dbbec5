// Shared between the kit's own modules: the base layer, composition and the attached
// terminal. Not for use outside kit/.
#pragma once
#include <span>
#include <vector>

#include "kit/terminal.h"
#include "kit/video.h"

namespace kit::detail {

// The layer below every window (fillRect and clearScreen write here), rows x 80.
std::vector<Cell>& baseLayer();
// Something drawn changed: the composed screen must be built again.
void markDirty();
// Draw every open window, bottom to top, over `screen` (rows x 80).
void composeWindows(std::span<Cell> screen, int rows);
// The terminal attached by videoInit, or null.
Terminal* attachedTerminal();

// Start values of the other modules (called by videoShutdown).
void resetKeys();   // also resets the input loop (resetInput)
void resetInput();
void resetSound();

}  // namespace kit::detail
