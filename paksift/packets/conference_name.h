// The entry of the name for the "Create Conference" output.
#pragma once

namespace paksift::packets {

// On Enter with a name the packet does not use yet: newConferenceName := the name
// (without leading and trailing blanks) and outputMethod := Create Conference. A name in
// use is refused with a NastyGram; Esc, or a name of blanks only, changes nothing.
void enterConferenceName();

}  // namespace paksift::packets
