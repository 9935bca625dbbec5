// Signals of a terminal program: fatal signals, stop (Ctrl-Z) and continue, broken
// pipes. Not for use outside kit/.
//
// The handlers only write prepared bytes with write(2) and set terminal modes with
// tcsetattr(2), both safe inside a handler; curses is never called from them.
#pragma once
#include <string_view>

namespace kit::detail {

// What hands the terminal back to the shell and takes it again, prepared while the
// program owns the terminal. `leave` must turn off mouse reporting, reset attributes,
// show the cursor and leave the alternate screen; `enter` undoes that (the screen is
// then drawn again in full). The terminal modes the program runs in are read from the
// input descriptor now.
void armTerminalHandover(int inFd, int outFd, std::string_view leave, std::string_view enter);
// The terminal is not the program's (the shell of Alt-Z runs, or the terminal ended):
// the handlers leave it alone.
void disarmTerminalHandover();

// Installs, once, before the terminal library starts (so that it installs none of its
// own): every signal whose default action ends the process restores the terminal and
// goes on to the disposition that was there before (SIGHUP, SIGTERM and SIGINT are only
// recorded once the program catches them, see kit/interrupt.h); SIGTSTP restores the
// terminal and stops, when a shell can continue the process (else it is ignored); SIGCONT takes the terminal again;
// SIGPIPE is caught and does nothing (a failed write reports EPIPE instead). Signals
// ignored at start stay ignored. Also records the terminal modes of the shell.
void installTerminalSignals(int inFd);

// A stop could be undone: the process does not lead its own session and its process
// group is not orphaned (a job-control shell above it can continue it). Safe inside a
// signal handler.
bool jobControlCanResume();
// True once after the process was continued (SIGCONT): the screen must be drawn anew.
bool takeContinued();
// The process is in the terminal's foreground process group (may use the terminal).
bool terminalInForeground(int fd);

}  // namespace kit::detail
