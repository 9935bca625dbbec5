#include "paksift/frame/startup.h"

int main(int argc, char** argv) { return runPaksift(argc, argv); }
