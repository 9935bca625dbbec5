/*
 * Calls the platform stream set-up first, then returns runPaksift's exit status.
 */
#include "paksift/frame/startup.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
  platform::openClosedStandardStreams();
  return paksift::frame::runPaksift(argc, argv);
}
