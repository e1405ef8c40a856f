// The sequencer's command parser, with reply buffers of every length: the first byte of the
// input is the buffer's length, the rest the command. The buffer is allocated to exactly
// that length, so that a write past it is caught.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "music/sequencer.h"

namespace {

class SilentTune final : public marrowick::Tune {
  public:
    void play() override { playing_ = true; }
    void stop() override { playing_ = false; }
    void rewind() override {}
    bool playing() const override { return playing_; }

  private:
    bool playing_ = false;
};

class SilentBackend final : public marrowick::SynthBackend {
  public:
    std::unique_ptr<marrowick::Tune> load(std::vector<std::uint8_t>,
                                          const marrowick::MidiFileInfo&) override {
        return std::make_unique<SilentTune>();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static SilentBackend backend;
    static marrowick::MciSequencer sequencer(backend);
    const unsigned length = data[0];
    const std::string command(reinterpret_cast<const char*>(data + 1), size - 1);
    auto reply = std::make_unique<char[]>(length == 0 ? 1 : length);
    sequencer.sendString(command.c_str(), length == 0 ? nullptr : reply.get(), length, 0);
    if (length > 0 && std::char_traits<char>::find(reply.get(), length, '\0') == nullptr) {
        __builtin_trap();  // the reply must be NUL-terminated within its buffer
    }
    return 0;
}
