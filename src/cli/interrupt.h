#pragma once
// Ctrl-C, SIGTERM and SIGHUP (the terminal closed): the work in progress stops soon after, nothing
// half-written is kept, and the program exits with 128 + the signal's number.

#include <atomic>

namespace marrowick::cli {

// Turns true when a handled signal arrives; tests may set it themselves.
std::atomic<bool>& interruptRequested();
// The signal that set it: SIGINT, SIGTERM, SIGHUP, or 0.
int interruptSignal();
// Sets the flag as `signal` would have, where the signal reached another process of the same
// job (an MPI rank): the work stops here as if it had come here, and says which.
void requestInterrupt(int signal);
// The exit status for an interrupted run: 128 + the signal (130 when no signal set the flag).
int interruptedStatus();

// Handles SIGINT, SIGTERM and SIGHUP from now on: the first sets the flag, a second ends the
// program at once. SIGPIPE is ignored, so a closed pipe shows as a failed write.
void installInterruptHandlers();

}  // namespace marrowick::cli
