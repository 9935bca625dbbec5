// The "Toggles" pull-down: packet kind, case, swapping and the DOS shell.
#pragma once

namespace paksift::frame {

// The handler of the bar's "Toggles" item; the pull-down stays open until Esc, then the
// settings panel is redrawn.
void togglesMenu();
// Switch between message (QWK) and reply (REP) packets.
void togglePacketKind();
// Switch between case-insensitive and case-sensitive searches.
void toggleCase();
// Switch swapping out for child programs on or off.
void toggleSwap();

}  // namespace paksift::frame
