/*
 * Keeps one process-wide flag and signal number, set by the signal handler or by requestInterrupt;
 * running work polls the flag, and the exit status is computed from the number.
 */
#include "cli/interrupt.h"

#include <csignal>

namespace marrowick::cli {

namespace {

std::atomic<bool> gRequested{false};
volatile std::sig_atomic_t gSignal = 0;

static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void onSignal(int signal) {
    // Stored before the flag, so code that sees the flag finds the number.
    gSignal = signal;
    gRequested.store(true);
}

}  // namespace

std::atomic<bool>& interruptRequested() {
    return gRequested;
}

int interruptSignal() {
    return gSignal;
}

void requestInterrupt(int signal) {
    // The first signal stays: after 15, a request for 2 still gives status 143.
    if (gSignal == 0) gSignal = signal;
    gRequested.store(true);
}

int interruptedStatus() {
    return 128 + (gSignal != 0 ? static_cast<int>(gSignal) : SIGINT);
}

void installInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // a second signal takes its default course
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);  // the terminal closed: as SIGTERM
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace marrowick::cli
