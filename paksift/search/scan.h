// "Go!": scan the unpacked packet and hand the matches to the chosen output.
#pragma once

void scanPacket();
