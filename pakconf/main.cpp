#include "pakconf/start.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
  platform::openClosedStandardStreams();
  return runPakconf(argc, argv);
}
