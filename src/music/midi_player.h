#pragma once
// MidiPlayer: the background-music control. It plays one MIDI file through command strings
// to a sequencer, can restart the tune whenever it has stopped (looping), and stops the
// music when destroyed. It draws nothing and reports nothing to its host.

#include <QTimer>
#include <QWidget>
#include <map>
#include <string>
#include <string_view>

#include "music/sequencer.h"

namespace marrowick {

// The host's saved settings for one control instance.
using PropertyBag = std::map<std::string, std::string>;

class MidiPlayer final : public QWidget {
  public:
    // `sequencer` must outlive the control. The watch timer starts switched off.
    explicit MidiPlayer(CommandSequencer& sequencer, QWidget* parent = nullptr);
    // Stops the tune (and the timer); the device is left open.
    ~MidiPlayer() override;

    // Reads "PlayLoop" (default "False") from the host's saved settings.
    void ReadProperties(const PropertyBag& properties);

    const std::string& MidiFileName() const { return midiFileName_; }
    void setMidiFileName(std::string_view Value) { midiFileName_.assign(Value); }
    bool PlayLoop() const { return playLoop_; }
    void setPlayLoop(bool Value) { playLoop_ = Value; }

    // Opens strFile (unless empty), rewinds and plays; arms the watch timer when looping.
    void PlayMidi(std::string_view strFile);
    void RewMidi();
    void StopMidi();

    const QTimer& timChecker() const { return timChecker_; }
    // One tick of the watch timer, callable directly by tests.
    void timCheckerTimer();

  private:
    bool fncIsPlaying();
    void send(const char* command, char* reply = nullptr, unsigned length = 0);

    CommandSequencer& sequencer_;
    std::string midiFileName_;
    bool playLoop_ = false;
    QTimer timChecker_;
};

// The saved-settings text of a Boolean: "True" or "False" in any case, or a number (0 false).
// Anything else reads as false.
bool propertyBoolean(std::string_view text);

}  // namespace marrowick
