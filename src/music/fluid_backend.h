#pragma once
// The synthesizer behind the sequencer: FluidSynth with a General MIDI soundfont.
//
// Sound goes to PulseAudio, else ALSA, or to the driver named by MARROWICK_AUDIO_DRIVER
// ("none" for silence; "file" writes the music to $MARROWICK_AUDIO_FILE). Without an audio device
// the tunes still run in real time, silently, so that their play state lasts exactly as long as the
// tune. The soundfont is MARROWICK_SOUNDFONT, else Debian's General MIDI soundfonts. FluidSynth's
// own console messages are silenced; at most one line of the project's own says what is missing.
//
// FluidSynth (opened at run time) and the soundfont load on a thread of their own, so that a
// window shows at once: what is asked of a tune meanwhile is done, in order, once they are
// loaded, and a tune asked to play counts as playing from that moment.
//
// The audio driver runs only while a tune plays: a housekeeping thread takes it down once
// every tune has stopped or ended, so an idle game costs no processor time.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "music/sequencer.h"

namespace marrowick {

class FluidBackend final : public SynthBackend {
  public:
    struct Options {
        std::string soundfont;    // empty: the environment, then Debian's defaults
        std::string audioDriver;  // empty: the environment, then PulseAudio, then ALSA
        // Runs on the loading thread before the soundfont is read (for tests: a slow disk).
        std::function<void()> beforeLoading;
        // True: nothing is loaded until start(), so that a window's first frame does not
        // share the processor and the dynamic loader with FluidSynth. Whatever waits for the
        // soundfont (soundfont(), a tune going away) starts it too.
        bool loadWhenStarted = false;
    };

    FluidBackend();
    explicit FluidBackend(Options options);
    ~FluidBackend() override;
    FluidBackend(const FluidBackend&) = delete;
    FluidBackend& operator=(const FluidBackend&) = delete;

    // Starts loading FluidSynth and the soundfont, if not yet started.
    void start();

    std::unique_ptr<Tune> load(std::vector<std::uint8_t> bytes, const MidiFileInfo& info) override;

    // The soundfont in use, empty when none was found.
    const std::string& soundfont() const;

    class Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

// The soundfont the backend would choose: $MARROWICK_SOUNDFONT when set (whether or not it
// is there), else the first of Debian's default-GM.sf2, TimGM6mb.sf2 and FluidR3_GM.sf2
// that exists; empty when none.
std::string findSoundfont();

// Why `path` cannot be a soundfont ("no such file", "is not a SoundFont 2 file"); empty
// when it is one.
std::string soundfontProblem(const std::string& path);

// Renders `bytes` (a checked MIDI file) offline with the soundfont, without real time or an
// audio device: interleaved stereo float samples at `sampleRate`, up to the tune's musical
// end. For tests and tools.
std::vector<float> renderOffline(const std::vector<std::uint8_t>& bytes,
                                 const std::string& soundfont, int sampleRate = 44100);

}  // namespace marrowick
