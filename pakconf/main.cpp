/*
 * Prepares the standard streams, then runs pakconf and returns its exit status.
 */
#include "pakconf/start.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
  platform::openClosedStandardStreams();
  return pakconf::runPakconf(argc, argv);
}
