#include "pakconf/start.h"

int main(int argc, char** argv) { return runPakconf(argc, argv); }
