// The unattended run of every QwkSet against one packet (/q).
#pragma once

void runBatch();
