// Runs a built executable the way a user would from a shell: in a given directory,
// standard input from /dev/null, standard output captured.
#pragma once
#include <string>
#include <vector>

struct ProgramRun {
  int exitStatus = -1;  // the exit status, or -1 when it did not start or exit normally
  std::string output;   // everything written to standard output
};

// The path of an executable in the build directory (paksift, pakconf, pkzip, ...).
std::string builtProgram(const std::string& name);

// Run program with args (argument zero is the program itself) in directory; extra
// environment entries "NAME=value" are added to the test's own environment.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& directory, const std::vector<std::string>& extraEnv = {});
