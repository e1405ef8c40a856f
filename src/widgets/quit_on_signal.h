#pragma once
// SIGTERM, SIGINT and SIGHUP end the program as a close of its window does: the event loop
// returns and every destructor runs, so that what is written on the way out (the music
// recorded to a file, its header's sizes) is whole, and the program's status is 128 + the
// signal, as a shell tells a program ended by one. A second signal ends it at once.

namespace marrowick {

// Call once, after QApplication; the signals then quit its event loop.
void quitOnSignals();

}  // namespace marrowick
