#pragma once
// A run played far ahead before the simulator window opens: off the event loop's thread,
// with a progress dialog once it takes a while, stopped at the user's word.

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "run/run.h"

namespace marrowick {

// A cursor of the run of `spec` from `seed`, standing after step `step`. The steps are played
// on a thread of their own while the event loop turns; a dialog over `parent` shows how far
// they are once they take longer than half a second. The dialog's 中止 (or its close, or
// Escape) stops them within kRunChunk steps, and so does a quit of the event loop (a signal):
// then nullptr, with `status` the status the quit asked for (0 for 中止).
std::unique_ptr<RunCursor> seekWithProgress(const RunSpec& spec, std::optional<std::uint64_t> seed,
                                            long long step, QWidget* parent, int& status);

}  // namespace marrowick
