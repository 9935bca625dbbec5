// Running a child through the command interpreter in place of swapping the program out
// of memory: the child runs directly, with the same result codes.
#pragma once
#include <string>
#include <string_view>

namespace paksift::packets {

// Result codes of swapRun.
enum SwapStatus {
  SwapRan = 0,        // the child ran; exitByte is its exit code
  SwapNoMemory = 1,   // the program's memory could not be arranged
  SwapNoMedium = 2,   // no medium took the program's image
  SwapNoStart = 3,    // the child could not be started; exitByte is the error number
};

struct SwapResult {
  int status = SwapRan;
  int exitByte = 0;
  std::string lastLine;  // with captureOutput: the child's last line of output
};

// Runs program with a command tail in the interpreter's form: "/c COMMAND" runs
// `program -c COMMAND`; an empty tail runs program without arguments (an interactive
// shell); any other tail is passed as blank-separated words. The swap file is not
// needed and never created. With captureOutput the child's standard output and error
// are kept from the terminal (platform::startChild).
SwapResult swapRun(std::string_view program, std::string_view commandTail, std::string_view swapFile,
                   bool captureOutput = false);

// The medium tests: there is no extended- or expanded-memory driver here.
bool xmsPresent();
bool emsPresent();

// A word quoted for the shell, so that it reaches the program as one argument whatever
// it holds: 'it'\''s' for it's.
std::string shellQuote(std::string_view word);

}  // namespace paksift::packets
