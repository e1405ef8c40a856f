// The real synthesizer, with no sound card: offline rendering, and the sequencer on
// FluidSynth with its real-time file driver, which writes what plays, as it plays.
#include <gtest/gtest.h>

#include <future>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "music/fluid_backend.h"
#include "music/midi_file.h"
#include "notelist.h"

namespace marrowick {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const fs::path kTune = fs::path(MARROWICK_ASSETS) / "sounds" / "sample.mid";
const fs::path kNotes = fs::path(MARROWICK_ASSETS) / "sounds" / "sample.txt";

TEST(Tune, LastsAsLongAsItsNoteListAndEveryTrackEndsTogether) {
    std::ifstream in(kNotes);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const notes::Song song = notes::parse(text);
    EXPECT_GE(song.tracks.size(), 3u);
    for (const auto& track : song.tracks)
        EXPECT_EQ(track.endTick, song.endTick()) << track.name;
    EXPECT_GE(song.seconds(), 30.0);
    EXPECT_LE(song.seconds(), 60.0);

    const auto info = checkMidiFile(readBytes(kTune));
    ASSERT_TRUE(info);
    EXPECT_NEAR(info->seconds, song.seconds(), 1e-6);
}

TEST(Tune, RendersOfflineToSoundOfTheTunesLength) {
    const std::string soundfont = findSoundfont();
    ASSERT_FALSE(soundfont.empty()) << "scripts/deps installs a General MIDI soundfont";
    const auto info = checkMidiFile(readBytes(kTune));
    ASSERT_TRUE(info);
    constexpr int kRate = 22050;
    const std::vector<float> samples = renderOffline(readBytes(kTune), soundfont, kRate);
    const double seconds = static_cast<double>(samples.size()) / 2 / kRate;
    EXPECT_NEAR(seconds, info->seconds, 0.05);
    double energy = 0;
    for (float s : samples)
        energy += static_cast<double>(s) * s;
    const double rms = std::sqrt(energy / static_cast<double>(samples.size()));
    EXPECT_GT(rms, 0.01) << "the tune is silent";
    // Every second has sound: a silent stretch would mean a track dropped out.
    const std::size_t perSecond = 2 * kRate;
    for (std::size_t at = 0; at + perSecond <= samples.size(); at += perSecond) {
        float peak = 0;
        for (std::size_t i = at; i < at + perSecond; ++i)
            peak = std::max(peak, std::abs(samples[i]));
        EXPECT_GT(peak, 0.01f) << "silent at second " << at / perSecond;
    }
}

// Waits until `file`, where the file driver writes the music (16-bit stereo at 44.1 kHz after
// a header), holds `seconds` of it, or until a deadline far beyond that; false at the deadline.
// The driver renders in real time: the sound written is the time the tune has played.
bool playedFor(const fs::path& file, double seconds) {
    const auto bytes = static_cast<std::uintmax_t>(44 + seconds * 44100 * 4);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::error_code error;
    while (fs::file_size(file, error) < bytes || error) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Whether `flag` becomes true within `wait`: for what must not happen, a fault that, where it
// is there, shows within that time on any machine. It never fails a sound program.
bool becomesTrue(const std::atomic<bool>& flag, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!flag && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return flag;
}

class SilentSequencer : public ::testing::Test {
  protected:
    SilentSequencer()
        : dir(fs::temp_directory_path() / ("marrowick-fluid-" + std::to_string(getpid()))) {
        fs::create_directories(dir / "ゲーム の 曲");
        fs::copy_file(kTune, dir / "ゲーム の 曲" / "sample one.mid");
        std::ofstream(dir / "notes.txt") << "not a tune\n";
        auto bytes = readBytes(kTune);
        bytes.resize(bytes.size() / 2);
        std::ofstream(dir / "half.mid", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        // Read when the music first plays: what plays is written there, in real time.
        setenv("MARROWICK_AUDIO_FILE", music.c_str(), 1);
    }
    ~SilentSequencer() override {
        unsetenv("MARROWICK_AUDIO_FILE");
        fs::remove_all(dir);
    }

    unsigned send(const std::string& c) { return seq.sendString(c.c_str(), nullptr, 0, 0); }
    std::string status() {
        char reply[260] = {};
        seq.sendString("status midi mode", reply, sizeof reply, 0);
        return reply;
    }

    fs::path dir;
    fs::path music = dir / "music.wav";
    FluidBackend backend{{findSoundfont(), "file", {}}};
    MciSequencer seq{backend};
};

TEST_F(SilentSequencer, BadFilesFailToOpenAndLeaveStatusStopped) {
    for (const fs::path& p : {dir / "missing.mid", dir / "notes.txt", dir / "half.mid"}) {
        EXPECT_NE(send("open " + p.string() + " type sequencer alias midi"), 0u) << p;
        EXPECT_NE(send("play midi "), 0u);
        EXPECT_EQ(status(), "");
    }
}

TEST_F(SilentSequencer, ATuneWithBlanksAndJapaneseInItsPathPlaysInRealTimeAndStops) {
    ASSERT_EQ(send("open " + (dir / "ゲーム の 曲" / "sample one.mid").string() +
                   " type sequencer alias midi"),
              0u);
    EXPECT_EQ(status(), "stopped");
    EXPECT_EQ(send("seek midi to 0"), 0u);
    EXPECT_EQ(send("play midi "), 0u);
    EXPECT_EQ(status(), "playing");
    EXPECT_TRUE(playedFor(music, 0.3));
    EXPECT_EQ(status(), "playing");
    EXPECT_EQ(send("stop midi "), 0u);
    EXPECT_EQ(status(), "stopped");
    // Played again after a rewind.
    EXPECT_EQ(send("seek midi to 0"), 0u);
    EXPECT_EQ(send("play midi "), 0u);
    EXPECT_EQ(status(), "playing");
}

// The music written to a file is whole once the tune and the synthesizer are gone, as at the
// game's close: the header counts every sample, and the file is not started anew.
TEST(FileDriver, TheMusicFileIsWholeAfterAClose) {
    const fs::path music =
        fs::temp_directory_path() / ("marrowick-close-" + std::to_string(getpid()) + ".wav");
    setenv("MARROWICK_AUDIO_FILE", music.c_str(), 1);
    {
        FluidBackend backend{{findSoundfont(), "file", {}}};
        MciSequencer seq{backend};
        ASSERT_EQ(seq.sendString(("open " + kTune.string() + " type sequencer alias midi").c_str(),
                                 nullptr, 0, 0),
                  0u);
        ASSERT_EQ(seq.sendString("play midi", nullptr, 0, 0), 0u);
        ASSERT_TRUE(playedFor(music, 0.5));
    }
    unsetenv("MARROWICK_AUDIO_FILE");
    const std::string bytes = [&] {
        std::ifstream in(music, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    }();
    fs::remove(music);
    ASSERT_GT(bytes.size(), 44u + 0.5 * 44100 * 4);
    std::uint32_t dataSize = 0;  // the "data" chunk's size, little-endian, after its tag
    const auto data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    std::memcpy(&dataSize, bytes.data() + data + 4, 4);
    EXPECT_EQ(dataSize, bytes.size() - data - 8);
}

// While the soundfont loads (here: held up until released), a tune already answers as one
// just asked to play or to stop, in the order asked; once loaded it plays for real.
TEST(SlowSoundfont, TheTuneAnswersWhileItLoadsAndPlaysOnceLoaded) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const fs::path music =
        fs::temp_directory_path() / ("marrowick-slow-" + std::to_string(getpid()));
    setenv("MARROWICK_AUDIO_FILE", music.c_str(), 1);
    FluidBackend backend{{findSoundfont(), "file", [released] { released.wait(); }}};
    MciSequencer seq{backend};
    auto send = [&](const std::string& c) { return seq.sendString(c.c_str(), nullptr, 0, 0); };
    auto status = [&] {
        char reply[32] = {};
        seq.sendString("status midi mode", reply, sizeof reply, 0);
        return std::string(reply);
    };
    ASSERT_EQ(send("open " + std::string(kTune) + " type sequencer alias midi"), 0u);
    EXPECT_EQ(status(), "stopped");
    EXPECT_EQ(send("play midi "), 0u);
    EXPECT_EQ(status(), "playing");
    EXPECT_EQ(send("stop midi "), 0u);
    EXPECT_EQ(status(), "stopped");
    EXPECT_EQ(send("play midi "), 0u);
    EXPECT_EQ(status(), "playing");
    release.set_value();
    EXPECT_EQ(backend.soundfont(), findSoundfont());  // waits for the loading
    EXPECT_TRUE(playedFor(music, 0.3));
    EXPECT_EQ(status(), "playing");
    EXPECT_EQ(send("stop midi "), 0u);
    EXPECT_EQ(status(), "stopped");
    unsetenv("MARROWICK_AUDIO_FILE");
    fs::remove(music);
}

// A backend asked to wait loads nothing, not even FluidSynth, until started; the tune
// answers meanwhile as above. One never started still goes away
// with its tune, at once.
TEST(SlowSoundfont, LoadsNothingUntilStarted) {
    for (const bool started : {true, false}) {
        std::atomic<bool> loading{false};
        FluidBackend::Options options{findSoundfont(), "none", [&loading] { loading = true; }};
        options.loadWhenStarted = true;
        FluidBackend backend{options};
        MciSequencer seq{backend};
        ASSERT_EQ(
            seq.sendString(("open " + std::string(kTune) + " type sequencer alias midi").c_str(),
                           nullptr, 0, 0),
            0u);
        EXPECT_EQ(seq.sendString("play midi", nullptr, 0, 0), 0u);
        EXPECT_FALSE(becomesTrue(loading, std::chrono::milliseconds(100)));
        if (!started) continue;
        backend.start();
        EXPECT_EQ(backend.soundfont(), findSoundfont());
        EXPECT_TRUE(loading);
        char reply[32] = {};
        seq.sendString("status midi mode", reply, sizeof reply, 0);
        EXPECT_STREQ(reply, "playing");
    }
}

}  // namespace
}  // namespace marrowick
