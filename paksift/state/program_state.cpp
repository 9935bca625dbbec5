/*
 * Defines the command-line flags and paths, the early-exit path for failed allocations, and the
 * packet directory.
 */
#include "paksift/state/program_state.h"

#include "common/popups.h"

namespace paksift::state {

std::uint16_t bypassUnpack = 0;
std::uint16_t packetChanged = 0;
std::string inputPacket;
std::string workDirPrefix;
std::string programPath;
int earlyExitStatus = 0;

void memoryAllocationError() {
  common::nastyGram("Memory allocation error!");
  // A non-zero status makes the main menu and the batch run stop.
  earlyExitStatus = 9;
}

std::string packetDirectory() { return bypassUnpack ? workDirPrefix : std::string("./scanwork/"); }

void resetProgramState() {
  bypassUnpack = 0;
  common::batchMode = 0;
  packetChanged = 0;
  inputPacket.clear();
  workDirPrefix.clear();
  programPath.clear();
  earlyExitStatus = 0;
}

}  // namespace paksift::state
