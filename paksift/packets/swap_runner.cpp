/*
 * Runs a child program directly through platform::startChild. A command tail in the interpreter's
 * form is turned into an argument list, and the child's outcome is mapped onto SwapResult. The
 * memory probes report no driver, and shellQuote prepares words for a shell command line.
 */
#include "paksift/packets/swap_runner.h"

#include <utility>
#include <vector>

#include "platform/child.h"

namespace paksift::packets {

namespace {

// Blanks are the only separator, runs of them collapse, and nothing is quoted: "  a  b " gives
// {"a","b"}.
std::vector<std::string> splitWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace

SwapResult swapRun(std::string_view program, std::string_view commandTail, std::string_view /*swapFile*/,
                   bool captureOutput) {
  std::vector<std::string> args;
  std::string_view tail = commandTail;
  while (!tail.empty() && tail.front() == ' ') tail.remove_prefix(1);
  // Only "/c" or "/C", alone or followed by a blank, matches. Everything after that blank becomes
  // one argument: "/c dir x" gives {"-c","dir x"}. "/cx" is split as plain words instead.
  if (tail.size() >= 2 && tail[0] == '/' && (tail[1] == 'c' || tail[1] == 'C') &&
      (tail.size() == 2 || tail[2] == ' ')) {
    args = {"-c", std::string(tail.substr(tail.size() > 2 ? 3 : 2))};
  } else {
    args = splitWords(tail);
  }
  platform::ChildRun run = platform::startChild(program, args, captureOutput);
  SwapResult result;
  result.lastLine = std::move(run.lastLine);
  // A start failure gives SwapNoStart with the error number's low byte. Otherwise status stays
  // SwapRan and exitByte is the low byte of the exit code.
  if (run.startError != 0) {
    result.status = SwapNoStart;
    result.exitByte = run.startError & 0xFF;
  } else {
    result.exitByte = run.exitCode & 0xFF;
  }
  return result;
}

bool xmsPresent() { return false; }
bool emsPresent() { return false; }

std::string shellQuote(std::string_view word) {
  // Each single quote becomes '\'' (close, escaped quote, reopen), so the result is still one
  // shell word.
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  quoted += '\'';
  return quoted;
}

}  // namespace paksift::packets
