/*
 * Keeps commands in one list and callback values in another, in step, so an index means the same
 * call in both until a test clears one. Tests set the play state and the failure switch by hand: a
 * recorded play or stop command changes neither.
 */
#pragma once
// A command sequencer that records every command and answers the play state it is told.

#include <string>
#include <vector>

#include "music/sequencer.h"

namespace marrowick::testing {

struct SentCommand {
    std::string command;
    bool hasReply;
    unsigned replyLength;
    friend bool operator==(const SentCommand&, const SentCommand&) = default;
};

class RecordingSequencer final : public CommandSequencer {
  public:
    unsigned sendString(const char* command, char* reply, unsigned replyLength,
                        std::uintptr_t callback) override {
        sent.push_back({command, reply != nullptr, replyLength});
        callbacks.push_back(callback);
        if (std::string_view(command) == "status midi mode" && reply != nullptr) {
            const std::string mode = playing ? "playing" : "stopped";
            // "playing" has 7 characters and needs a replyLength of at least 8 for its terminating
            // null; a shorter buffer stays untouched.
            if (mode.size() < replyLength) mode.copy(reply, mode.size()), reply[mode.size()] = '\0';
        }
        return failEverything ? 263 : 0;
    }
    std::vector<std::string> commands() const {
        std::vector<std::string> out;
        for (const auto& s : sent)
            out.push_back(s.command);
        return out;
    }

    std::vector<SentCommand> sent;
    std::vector<std::uintptr_t> callbacks;
    bool playing = false;
    bool failEverything = false;
};

}  // namespace marrowick::testing
