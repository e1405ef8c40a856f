/*
 * Turns calls on the music control into command strings for the sequencer, all about one tune
 * under the alias "midi". PlayMidi() opens and rewinds a named file before playing; with an empty
 * name it plays what is already open. While looping, a one-second timer asks for the play state
 * and starts the tune over once it is no longer playing.
 */
#include "music/midi_player.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

namespace marrowick {

namespace {
constexpr unsigned kSeekReplyLength = 15;
constexpr unsigned kStatusReplyLength = 260;
}  // namespace

bool propertyBoolean(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true") return true;
    if (lower == "false") return false;
    double number = 0;
    auto [end, ec] = std::from_chars(lower.data(), lower.data() + lower.size(), number);
    // A number counts only when it fills the whole text: "-1" is true, "0.0" and "1x" are false.
    return ec == std::errc{} && end == lower.data() + lower.size() && number != 0;
}

MidiPlayer::MidiPlayer(CommandSequencer& sequencer, QWidget* parent)
    : QWidget(parent), sequencer_(sequencer) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    timChecker_.setInterval(1000);
    timChecker_.stop();
    connect(&timChecker_, &QTimer::timeout, this, &MidiPlayer::timCheckerTimer);
}

MidiPlayer::~MidiPlayer() {
    StopMidi();
}

void MidiPlayer::ReadProperties(const PropertyBag& properties) {
    auto found = properties.find("PlayLoop");
    playLoop_ = propertyBoolean(found == properties.end() ? "False" : found->second);
}

void MidiPlayer::send(const char* command, char* reply, unsigned length) {
    // Every reply but the play state's is ignored, as are the error codes.
    static_cast<void>(sequencer_.sendString(command, reply, length, 0));
}

void MidiPlayer::PlayMidi(std::string_view strFile) {
    if (!strFile.empty()) {
        // Blanks inside the name stay; a name of nothing but blanks becomes empty.
        const auto first = strFile.find_first_not_of(' ');
        const auto last = strFile.find_last_not_of(' ');
        midiFileName_ = first == std::string_view::npos
                            ? std::string()
                            : std::string(strFile.substr(first, last - first + 1));
        const std::string open = "open " + midiFileName_ + " type sequencer alias midi";
        send(open.c_str());
        RewMidi();
    }
    send("play midi ");
    if (playLoop_) timChecker_.start();
}

void MidiPlayer::RewMidi() {
    char reply[kSeekReplyLength] = {};
    send("seek midi to 0", reply, kSeekReplyLength);
}

void MidiPlayer::StopMidi() {
    // Left running, the timer would find the tune stopped at its next tick and start it again.
    timChecker_.stop();
    send("stop midi ");
}

bool MidiPlayer::fncIsPlaying() {
    char reply[kStatusReplyLength] = {};
    send("status midi mode", reply, kStatusReplyLength);
    // A command that fails and writes no reply leaves the zeroed buffer empty, which counts as not
    // playing.
    return std::string_view(reply, strnlen(reply, kStatusReplyLength)) == "playing";
}

void MidiPlayer::timCheckerTimer() {
    if (fncIsPlaying()) return;
    // This also switches the timer off; PlayMidi() arms it again only if playLoop_ still holds.
    StopMidi();
    RewMidi();
    PlayMidi({});
}

}  // namespace marrowick
