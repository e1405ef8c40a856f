/*
 * Tests the text commands of MciSequencer and the MIDI file check without a synthesizer. The
 * fixture writes real files to a temporary directory named after the process, and a successful
 * open passes the file's bytes to FakeBackend, which hands back a FakeTune. The tunes write to the
 * backend's one log under their load number, so "play 1" shows both what was called and on which
 * tune. The MidiFileCheck tests skip all this and pass bytes straight to checkMidiFile.
 */
#include "music/sequencer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "music/midi_file.h"

namespace marrowick {
namespace {

namespace fs = std::filesystem;

// The smallest well-formed file: one track with one note, 480 ticks a beat.
std::vector<std::uint8_t> tinyMidi() {
    // The file has 35 bytes: 14 of header, 8 of track header and 13 of track data, the length the
    // track declares. The division 0x01E0 is 480, and the two-byte delay 0x83 0x60 is 3 * 128 + 96
    // = 480 ticks. Tests below change bytes by their offset, so an insertion here shifts them.
    return {'M',  'T',  'h',  'd', 0,   0, 0, 6, 0,  0,    0,    1,  0x01,
            0xE0, 'M',  'T',  'r', 'k', 0, 0, 0, 13, 0x00, 0x90, 60, 100,  // note on
            0x83, 0x60, 0x80, 60,  0,  // 480 ticks later, note off
            0x00, 0xFF, 0x2F, 0x00};   // end of track
}

class FakeTune final : public Tune {
  public:
    void play() override { log->push_back("play " + name), playing_ = true; }
    void stop() override { log->push_back("stop " + name), playing_ = false; }
    void rewind() override { log->push_back("rewind " + name); }
    bool playing() const override { return playing_; }
    std::string name;
    // Not owned: it points into the backend, which must outlive calls on the tune. It has no
    // default, so it must be set before the first call.
    std::vector<std::string>* log;
    bool playing_ = false;
};

class FakeBackend final : public SynthBackend {
  public:
    std::unique_ptr<Tune> load(std::vector<std::uint8_t> bytes, const MidiFileInfo&) override {
        auto tune = std::make_unique<FakeTune>();
        tune->name = std::to_string(++loads);
        tune->log = &log;
        lastBytes = std::move(bytes);
        return tune;
    }
    int loads = 0;
    std::vector<std::string> log;
    std::vector<std::uint8_t> lastBytes;
};

class SequencerTest : public ::testing::Test {
  protected:
    SequencerTest()
        : dir(fs::temp_directory_path() / ("marrowick-seq-" + std::to_string(getpid()))) {
        fs::create_directories(dir / "with blank");
        write(dir / "with blank" / "曲 one.mid", tinyMidi());
        write(dir / "text.mid", {'h', 'e', 'l', 'l', 'o'});
        auto cut = tinyMidi();
        // 30 of 35 bytes remain: the track still declares 13 bytes but has 8, and its end-of-track
        // event is gone.
        cut.resize(cut.size() - 5);
        write(dir / "cut.mid", cut);
    }
    ~SequencerTest() override { fs::remove_all(dir); }
    static void write(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    unsigned send(const std::string& command) {
        return seq.sendString(command.c_str(), nullptr, 0, 0);
    }
    std::string status(unsigned length = 260, unsigned* code = nullptr) {
        // The buffer has 4 bytes more than the sequencer is told of, filled with X. For a length
        // of 0 no terminator can be expected, so the first four characters are returned as they
        // are, and "XXXX" means nothing was written.
        std::vector<char> reply(length + 4, 'X');
        const unsigned c = seq.sendString("status midi mode", reply.data(), length, 0);
        if (code != nullptr) *code = c;
        return length == 0 ? std::string(reply.data(), 4) : std::string(reply.data());
    }
    std::string openCommand(const fs::path& p, const char* alias = "midi") {
        return "open " + p.string() + " type sequencer alias " + alias;
    }

    fs::path dir;
    // Declared before seq, which is built on it, so that it is constructed first and destroyed
    // last.
    FakeBackend backend;
    MciSequencer seq{backend};
};

TEST_F(SequencerTest, OpensNamesWithBlanksAndJapaneseWithoutQuotes) {
    EXPECT_EQ(send(openCommand(dir / "with blank" / "曲 one.mid")), mci::kOk);
    EXPECT_EQ(backend.lastBytes, tinyMidi());
    EXPECT_EQ(status(), "stopped");
    EXPECT_EQ(send("seek midi to 0"), mci::kOk);
    EXPECT_EQ(send("play midi "), mci::kOk);
    EXPECT_EQ(status(), "playing");
    EXPECT_EQ(send("stop midi "), mci::kOk);
    EXPECT_EQ(status(), "stopped");
    EXPECT_EQ(backend.log, (std::vector<std::string>{"rewind 1", "play 1", "stop 1"}));
}

TEST_F(SequencerTest, BackslashesAreDirectorySeparators) {
    std::string command = openCommand(dir / "with blank" / "曲 one.mid");
    std::replace(command.begin(), command.end(), '/', '\\');
    EXPECT_EQ(send(command), mci::kOk);
    EXPECT_EQ(MciSequencer::platformPath("C:\\a\\b.mid"), "C:/a/b.mid");
}

TEST_F(SequencerTest, AnAliasAlreadyOpenIsRefusedAndKeepsItsTune) {
    ASSERT_EQ(send(openCommand(dir / "with blank" / "曲 one.mid")), mci::kOk);
    EXPECT_EQ(send(openCommand(dir / "with blank" / "曲 one.mid")), mci::kDuplicateAlias);
    // Aliases match whatever their case. The load count below stays at 1, so a refused open never
    // reaches the backend.
    EXPECT_EQ(send(openCommand(dir / "with blank" / "曲 one.mid", "MIDI")), mci::kDuplicateAlias);
    EXPECT_EQ(backend.loads, 1);
    send("play midi");
    EXPECT_EQ(backend.log.back(), "play 1");
}

struct CommandCase {
    const char* command;
    unsigned code;
};

TEST_F(SequencerTest, BadCommandsAndUnknownAliasesChangeNothing) {
    ASSERT_EQ(send(openCommand(dir / "with blank" / "曲 one.mid")), mci::kOk);
    // The code tells two failures apart: a command of the wrong form is unrecognized even when its
    // alias is open, while a well-formed one for an alias that is not open names an invalid
    // device. Seeking works to 0 alone, and a second word in the alias is a bad parameter.
    const std::vector<CommandCase> cases{
        {"", mci::kUnrecognizedCommand},
        {"play", mci::kUnrecognizedCommand},
        {"close midi", mci::kUnrecognizedCommand},
        {"seek midi to 10", mci::kUnrecognizedCommand},
        {"seek midi", mci::kUnrecognizedCommand},
        {"status midi position", mci::kUnrecognizedCommand},
        {"play midi now", mci::kUnrecognizedCommand},
        {"play cdaudio", mci::kInvalidDeviceName},
        {"stop other ", mci::kInvalidDeviceName},
        {"status other mode", mci::kInvalidDeviceName},
        {"open x.mid type sequencer", mci::kUnrecognizedCommand},
        {"open x.mid type sequencer alias two words", mci::kBadParameter},
    };
    for (const auto& c : cases)
        EXPECT_EQ(send(c.command), c.code) << '"' << c.command << '"';
    EXPECT_TRUE(backend.log.empty());
    EXPECT_EQ(seq.sendString(nullptr, nullptr, 0, 0), mci::kUnrecognizedCommand);
}

TEST_F(SequencerTest, FilesThatAreNotGoodMidiDoNotOpen) {
    // A blank name and a directory count as not found; a file that can be read but fails the MIDI
    // check is invalid.
    const std::vector<std::pair<std::string, unsigned>> cases{
        {"open  type sequencer alias midi", mci::kFileNotFound},
        {openCommand(dir / "missing.mid"), mci::kFileNotFound},
        {openCommand(dir), mci::kFileNotFound},
        {openCommand(dir / "text.mid"), mci::kInvalidFile},
        {openCommand(dir / "cut.mid"), mci::kInvalidFile},
    };
    for (const auto& [command, code] : cases)
        EXPECT_EQ(send(command), code) << command;
    EXPECT_EQ(backend.loads, 0);
    unsigned code = 0;
    // The failed opens left no alias behind. The reply is empty and not X, so the sequencer ends
    // the string even when it returns an error.
    EXPECT_EQ(status(260, &code), "");
    EXPECT_EQ(code, mci::kInvalidDeviceName);
}

TEST_F(SequencerTest, StatusNeverWritesPastTheReplyBuffer) {
    ASSERT_EQ(send(openCommand(dir / "with blank" / "曲 one.mid")), mci::kOk);
    send("play midi ");
    unsigned code = 0;
    // 8 is the exact fit, 7 characters and the null. With 4 the reply is cut to 3 characters and
    // still terminated, and the code reports the overflow.
    EXPECT_EQ(status(8, &code), "playing");
    EXPECT_EQ(code, mci::kOk);
    EXPECT_EQ(status(4, &code), "pla");
    EXPECT_EQ(code, mci::kParamOverflow);
    EXPECT_EQ(status(1, &code), "");
    EXPECT_EQ(status(0, &code), "XXXX");  // untouched
    EXPECT_EQ(code, mci::kParamOverflow);
}

TEST(MidiFileCheck, AcceptsWellFormedFilesAndMeasuresThem) {
    const auto info = checkMidiFile(tinyMidi());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->tracks, 1);
    EXPECT_EQ(info->lastTick, 480);
    EXPECT_DOUBLE_EQ(info->seconds, 0.5);  // one beat at the default 120 a minute
}

TEST(MidiFileCheck, RefusesEveryTruncationAndCorruption) {
    const auto good = tinyMidi();
    // Runs from the empty file to one byte short of the whole, so even a missing last byte must be
    // refused.
    for (std::size_t n = 0; n < good.size(); ++n) {
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_FALSE(checkMidiFile(cut)) << "cut at " << n;
    }
    struct Corruption {
        std::size_t at;
        std::uint8_t value;
        const char* what;
    };
    for (const Corruption& c :
         {Corruption{0, 'X', "tag"}, Corruption{9, 3, "format"}, Corruption{11, 0, "no tracks"},
          Corruption{12, 0x80, "SMPTE division of 128 frames"},
          Corruption{21, 200, "track longer than the file"},
          Corruption{23, 0xF4, "undefined status"}, Corruption{25, 200, "data byte above 127"},
          Corruption{33, 0x2E, "no end of track"}}) {
        // A fresh copy each time keeps the faults apart, so a refusal comes from the one changed
        // byte.
        auto bad = good;
        bad[c.at] = c.value;
        EXPECT_FALSE(checkMidiFile(bad)) << c.what;
    }
}

TEST(MidiFileCheck, UsesTempoChangesAndRunningStatus) {
    // The tempo bytes 0x0F4240 are 1,000,000 microseconds a beat, so 480 ticks last 1 second where
    // the default tempo would give 0.5. After the second delay comes 60, below 0x80 and so no
    // status byte: the note-on status 0x90 carries over.
    std::vector<std::uint8_t> file{
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 19,
        0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // 1 s a
                                                   // beat
        0x00, 0x90, 60, 100, 0x83, 0x60, 60, 0,    // running status: a note-on at 0
        0x00, 0xFF, 0x2F, 0x00};
    const auto info = checkMidiFile(file);
    ASSERT_TRUE(info);
    EXPECT_DOUBLE_EQ(info->seconds, 1.0);
}

}  // namespace
}  // namespace marrowick
