#pragma once
// A MIDI sequencer driven by MCI-style command strings, standing in for the platform
// service that Windows offers through mciSendString. It understands the five commands the
// music control sends and plays each opened tune through a synthesizer backend.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "music/midi_file.h"

namespace marrowick {

// Error codes, as the platform service numbers them; 0 is success.
namespace mci {
inline constexpr unsigned kOk = 0;
inline constexpr unsigned kUnrecognizedCommand = 261;
inline constexpr unsigned kInvalidDeviceName = 263;
inline constexpr unsigned kBadParameter = 274;
inline constexpr unsigned kFileNotFound = 275;
inline constexpr unsigned kParamOverflow = 278;
inline constexpr unsigned kInvalidFile = 296;
inline constexpr unsigned kDuplicateAlias = 289;
}  // namespace mci

// The command-string function's shape: command, reply buffer, its length in characters,
// callback window. Gives 0 or an error code.
class CommandSequencer {
  public:
    virtual ~CommandSequencer() = default;
    virtual unsigned sendString(const char* command, char* reply, unsigned replyLength,
                                std::uintptr_t callback) = 0;
};

// One opened tune in a synthesizer.
class Tune {
  public:
    virtual ~Tune() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void rewind() = 0;
    // True from play() until stop() or the tune's musical end.
    virtual bool playing() const = 0;
};

class SynthBackend {
  public:
    virtual ~SynthBackend() = default;
    // `bytes` have passed checkMidiFile, which gave `info`.
    virtual std::unique_ptr<Tune> load(std::vector<std::uint8_t> bytes,
                                       const MidiFileInfo& info) = 0;
};

class MciSequencer final : public CommandSequencer {
  public:
    explicit MciSequencer(SynthBackend& backend) : backend_(backend) {}
    unsigned sendString(const char* command, char* reply, unsigned replyLength,
                        std::uintptr_t callback) override;

    // Hears, in one line, why a tune could not be opened ("cannot play the tune \"x\": is a
    // folder"); the reply codes stay what they are. Each line is told once.
    void onProblem(std::function<void(const std::string&)> listener) {
        listener_ = std::move(listener);
    }

    // "\" separators of a name become "/".
    static std::string platformPath(std::string_view name);

  private:
    unsigned open(std::string_view arguments);
    void problem(const std::string& line);
    Tune* find(std::string_view alias);

    SynthBackend& backend_;
    std::map<std::string, std::unique_ptr<Tune>> tunes_;  // by lower-case alias
    std::function<void(const std::string&)> listener_;
    std::set<std::string> told_;
};

}  // namespace marrowick
