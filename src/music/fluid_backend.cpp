#include "music/fluid_backend.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "common/file_read.h"
#include "music/fluid_api.h"

namespace marrowick {

namespace {

bool isFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

struct Settings {
    explicit Settings(const FluidApi& api) : fl(api), settings(fl.new_fluid_settings()) {
        fl.fluid_settings_setint(settings, "synth.cpu-cores", 1);
        fl.fluid_settings_setint(settings, "synth.polyphony", 64);
        // Background music on a small budget: no chorus, longer audio periods.
        fl.fluid_settings_setint(settings, "synth.chorus.active", 0);
        // Only the samples of the instruments a tune selects are read into memory: a
        // General MIDI soundfont holds a hundred times more than the tune plays.
        fl.fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
        fl.fluid_settings_setint(settings, "audio.period-size", 1024);
        fl.fluid_settings_setstr(settings, "player.timing-source", "sample");
    }
    ~Settings() { fl.delete_fluid_settings(settings); }
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;
    const FluidApi& fl;
    fluid_settings_t* settings;
};

}  // namespace

std::string findSoundfont() {
    if (std::string chosen = environment("MARROWICK_SOUNDFONT"); !chosen.empty()) return chosen;
    for (const char* path :
         {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
          "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        if (isFile(path)) return path;
    }
    return {};
}

namespace {

// A RIFF chunk's header read from the file: its four-letter id and the size of its data.
struct Chunk {
    std::string id;
    std::uint32_t size = 0;
};

std::optional<Chunk> chunkAt(int fd, std::uint64_t offset) {
    unsigned char b[8];
    if (pread(fd, b, sizeof b, static_cast<off_t>(offset)) != static_cast<ssize_t>(sizeof b))
        return std::nullopt;
    return Chunk{std::string(reinterpret_cast<char*>(b), 4),
                 static_cast<std::uint32_t>(b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24)};
}

std::optional<std::string> tagAt(int fd, std::uint64_t offset) {
    char b[4];
    if (pread(fd, b, sizeof b, static_cast<off_t>(offset)) != 4) return std::nullopt;
    return std::string(b, 4);
}

// The sizes of the preset and instrument records the hydra holds, each a whole number of
// which every sub-chunk of "pdta" must be.
std::uint32_t recordSize(const std::string& id) {
    static const std::pair<const char*, std::uint32_t> kRecords[] = {
        {"phdr", 38}, {"pbag", 4},  {"pmod", 10}, {"pgen", 4}, {"inst", 22},
        {"ibag", 4},  {"imod", 10}, {"igen", 4},  {"shdr", 46}};
    for (const auto& [name, size] : kRecords) {
        if (id == name) return size;
    }
    return 0;
}

// Why the chunks of a SoundFont 2 file do not fit the file, or "": the RIFF form's size
// against the file's, its three lists (INFO, sdta, pdta) each within it, and every record
// table of pdta a whole number of records, all read from the chunk headers alone.
std::string structureProblem(int fd, std::uint64_t fileSize, std::uint32_t riffSize) {
    if (static_cast<std::uint64_t>(riffSize) + 8 > fileSize) return "is cut short";
    const std::uint64_t end = static_cast<std::uint64_t>(riffSize) + 8;
    std::uint64_t at = 12;
    std::string lists;
    while (at + 8 <= end) {
        const auto chunk = chunkAt(fd, at);
        const auto type = tagAt(fd, at + 8);
        if (!chunk || !type || chunk->id != "LIST" || chunk->size < 4)
            return "is damaged: a chunk that is not a list";
        const std::uint64_t next = at + 8 + chunk->size + (chunk->size & 1);
        if (at + 8 + chunk->size > end) return "is damaged: a chunk runs past the file";
        lists += *type;
        if (*type == "pdta") {
            for (std::uint64_t sub = at + 12; sub + 8 <= at + 8 + chunk->size;) {
                const auto table = chunkAt(fd, sub);
                if (!table) return "is damaged: a cut preset table";
                const std::uint32_t record = recordSize(table->id);
                if (record == 0 || table->size % record != 0 ||
                    sub + 8 + table->size > at + 8 + chunk->size)
                    return "is damaged: its preset tables do not fit";
                sub += 8 + table->size;
            }
        }
        at = next;
    }
    if (lists != "INFOsdtapdta") return "is damaged: it lacks its INFO, sdta and pdta lists";
    return {};
}

// Why the music cannot be written to `path` without waiting, or "": a regular file, a
// missing one in a folder, a device, or a FIFO with a reader will do.
std::string whyNotAnAudioFile(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return {};  // made by the writer; its error says why
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (S_ISSOCK(st.st_mode)) return "it is a socket";
    if (!S_ISFIFO(st.st_mode)) return {};
    const int probe = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0) return errno == ENXIO ? "it is a FIFO that nobody reads" : std::strerror(errno);
    ::close(probe);
    return {};
}

}  // namespace

std::string soundfontProblem(const std::string& path) {
    std::string why;
    const auto head = readFileHead(path, 12, why);  // "RIFF", the size, "sfbk"
    if (!head) return why;
    const auto& b = *head;
    const auto at = [&](std::size_t i, const char* tag) {
        return b.size() >= i + 4 && std::equal(tag, tag + 4, b.begin() + static_cast<long>(i));
    };
    if (!at(0, "RIFF") || !at(8, "sfbk")) return "is not a SoundFont 2 file";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        return "cannot be read";
    }
    const auto riffSize = static_cast<std::uint32_t>(b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24);
    why = structureProblem(fd, static_cast<std::uint64_t>(st.st_size), riffSize);
    ::close(fd);
    return why;
}

class FluidBackend::Impl {
  public:
    explicit Impl(Options options) : options_(std::move(options)) {
        soundfont_ = options_.soundfont.empty() ? findSoundfont() : options_.soundfont;
        housekeeper_ = std::thread([this] { keepHouse(); });
        if (!options_.loadWhenStarted) start();
    }

    ~Impl() {
        // Every tune is gone, and each waited for the loading it needed.
        if (loader_.joinable()) loader_.join();
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        housekeeper_.join();
        stopDriver();
        if (synth_ != nullptr) fl_->delete_fluid_synth(synth_);
    }

    void start() {
        std::lock_guard lock(mutex_);
        startLocked();
    }

    const std::string& soundfont() {
        std::unique_lock lock(mutex_);
        startLocked();
        loadedSignal_.wait(lock, [this] { return loaded_.load(); });
        return soundfont_;
    }

    // True once the soundfont has been loaded or found unusable.
    bool loaded() const { return loaded_.load(); }

    // FluidSynth's functions; only for actions run through withLock, where they are there.
    const FluidApi& api() const { return *fl_; }

    // Called with the lock held, from an action.
    fluid_player_t* newPlayer(const std::vector<std::uint8_t>& bytes) {
        fluid_player_t* player = fl_->new_fluid_player(synth_);
        if (player == nullptr) return nullptr;
        // Added before it plays, from memory: FluidSynth copies the checked bytes.
        if (fl_->fluid_player_add_mem(player, bytes.data(), bytes.size()) != FLUID_OK) {
            fl_->delete_fluid_player(player);
            return nullptr;
        }
        return player;
    }

    void deletePlayer(fluid_player_t* player) {
        if (player == nullptr) return;
        std::lock_guard lock(mutex_);
        // The audio thread drives every player: it must be gone before a player goes.
        const bool wasRunning = driver_ != nullptr;
        stopDriver();
        fl_->fluid_player_stop(player);
        fl_->delete_fluid_player(player);
        // Up again only for a tune still playing: a driver writing to a file would start
        // the file anew, and the music of the game's last tune, as it closes, would be lost.
        const bool othersPlay =
            std::any_of(tunes_.begin(), tunes_.end(), [](const Tune* t) { return t->playing(); });
        if (wasRunning && othersPlay) startDriver();
    }

    // Runs `action` with the audio running (for play) or as it is.
    template <typename Action>
    // Before the soundfont is there, the action waits its turn behind the others. Without a
    // synthesizer nothing is done.
    void withLock(Action action, bool needsAudio) {
        std::lock_guard lock(mutex_);
        auto act = [this, action = std::move(action), needsAudio] {
            if (synth_ == nullptr) return;
            if (needsAudio) startDriver();
            action();
        };
        if (loaded_) {
            act();
        } else {
            waiting_.push_back(std::move(act));
        }
    }

    void registerTune(const Tune* tune) {
        std::lock_guard lock(mutex_);
        tunes_.push_back(tune);
    }
    // A tune goes only once what was asked of it while loading has been done.
    void unregisterTune(const Tune* tune) {
        std::unique_lock lock(mutex_);
        startLocked();
        loadedSignal_.wait(lock, [this] { return loaded_.load(); });
        std::erase(tunes_, tune);
    }

  private:
    void startLocked() {
        if (loader_.joinable()) return;
        loader_ = std::thread([this] {
            if (options_.beforeLoading) options_.beforeLoading();
            if (startSynth()) loadSoundfont();
            // Reading the soundfont leaves megabytes of freed buffers in this thread's heap:
            // they go back to the system rather than staying resident for the whole game.
            malloc_trim(0);
            std::lock_guard lock(mutex_);
            loaded_ = true;
            for (const auto& action : waiting_)
                action();
            waiting_.clear();
            loadedSignal_.notify_all();
        });
    }

    void warnOnce(const std::string& what) {
        if (warned_) return;
        warned_ = true;
        std::fprintf(stderr, "marrowick: %s\n", what.c_str());
    }

    // FluidSynth and the synthesizer, made on the loading thread: false, with the reason
    // said, when there is none.
    bool startSynth() {
        std::string why;
        fl_ = fluidApi(&why);
        if (fl_ != nullptr) {
            settings_.emplace(*fl_);
            synth_ = fl_->new_fluid_synth(settings_->settings);
            if (synth_ == nullptr) why = "FluidSynth cannot start a synthesizer";
        }
        if (synth_ != nullptr) return true;
        warnOnce(why + "; the music is silent");
        soundfont_.clear();
        return false;
    }

    // Checked before FluidSynth sees it: what is not a SoundFont 2 file never reaches the
    // instrument libraries behind FluidSynth, which would write to the console on their own.
    void loadSoundfont() {
        if (soundfont_.empty()) {
            warnOnce(
                "no General MIDI soundfont found (MARROWICK_SOUNDFONT names one); the "
                "music is silent");
            return;
        }
        std::string why = soundfontProblem(soundfont_);
        if (why.empty() && fl_->fluid_synth_sfload(synth_, soundfont_.c_str(), 1) == FLUID_FAILED)
            why = "is unreadable";
        if (why.empty()) return;
        warnOnce("cannot use the soundfont \"" + soundfont_ + "\": " + why +
                 "; the music is silent");
        soundfont_.clear();
    }

    fluid_audio_driver_t* tryDriver(const std::string& name) {
        fl_->fluid_settings_setstr(settings_->settings, "audio.driver", name.c_str());
        return fl_->new_fluid_audio_driver(settings_->settings, synth_);
    }

    // The music written to $MARROWICK_AUDIO_FILE, every play of it: the driver then stays
    // up for the whole game. Without the variable the music plays silently.
    fluid_audio_driver_t* fileDriver() {
        const std::string file = environment("MARROWICK_AUDIO_FILE");
        if (file.empty()) {
            warnOnce(
                "MARROWICK_AUDIO_DRIVER=file needs MARROWICK_AUDIO_FILE, the file to write "
                "the music to; the music plays silently");
            return nullptr;
        }
        // Its opening may block (a FIFO nobody reads) while this thread holds the lock the
        // window waits on at start: only what opens at once is handed on.
        if (const std::string why = whyNotAnAudioFile(file); !why.empty()) {
            warnOnce("cannot write the music to \"" + file + "\": " + why + "; it plays silently");
            return nullptr;
        }
        fl_->fluid_settings_setstr(settings_->settings, "audio.file.name", file.c_str());
        fl_->fluid_settings_setstr(settings_->settings, "audio.file.type", "auto");
        fluid_audio_driver_t* driver = tryDriver("file");
        if (driver == nullptr) {
            warnOnce("cannot write the music to \"" + file + "\"; it plays silently");
        } else {
            keepDriver_ = true;
        }
        return driver;
    }

    // A silent driver that still renders in real time, so that tunes keep their length.
    fluid_audio_driver_t* silentDriver() {
        fl_->fluid_settings_setstr(settings_->settings, "audio.file.name", "/dev/null");
        fl_->fluid_settings_setstr(settings_->settings, "audio.file.type", "raw");
        return tryDriver("file");
    }

    void startDriver() {
        if (driver_ != nullptr) return;
        if (!chosenDriver_.empty()) {
            driver_ = chosenDriver_ == "silent" ? silentDriver() : tryDriver(chosenDriver_);
            return;
        }
        std::string wanted = options_.audioDriver.empty() ? environment("MARROWICK_AUDIO_DRIVER")
                                                          : options_.audioDriver;
        const std::vector<std::string> candidates =
            wanted.empty()     ? std::vector<std::string>{"pulseaudio", "alsa"}
            : wanted == "none" ? std::vector<std::string>{}
                               : std::vector<std::string>{wanted};
        if (wanted == "file") {
            if ((driver_ = fileDriver()) != nullptr) return;
        } else {
            for (const std::string& name : candidates) {
                if ((driver_ = tryDriver(name)) != nullptr) {
                    chosenDriver_ = name;
                    return;
                }
            }
            if (wanted != "none") warnOnce("no audio device; the music plays silently");
        }
        chosenDriver_ = "silent";
        driver_ = silentDriver();
    }

    void stopDriver() {
        if (driver_ == nullptr) return;
        fl_->delete_fluid_audio_driver(driver_);
        driver_ = nullptr;
    }

    // Takes the audio down once nothing plays.
    void keepHouse() {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            wake_.wait_for(lock, std::chrono::milliseconds(250));
            if (quit_ || driver_ == nullptr || keepDriver_) continue;
            bool anyPlaying = false;
            for (const Tune* tune : tunes_)
                anyPlaying = anyPlaying || tune->playing();
            if (!anyPlaying) stopDriver();
        }
    }

    Options options_;
    // Set by the loading thread before `loaded_`; null when FluidSynth cannot be had.
    const FluidApi* fl_ = nullptr;
    std::optional<Settings> settings_;
    fluid_synth_t* synth_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr;
    std::string soundfont_;
    std::string chosenDriver_;
    bool warned_ = false;
    bool keepDriver_ = false;  // a file the music is written to stays open

    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::atomic<bool> loaded_{false};
    std::condition_variable loadedSignal_;
    std::vector<std::function<void()>> waiting_;  // asked of the tunes while loading
    std::thread loader_;
    std::vector<const Tune*> tunes_;
    std::thread housekeeper_;
};

namespace {

class FluidTune final : public Tune {
  public:
    // The player is made once the synthesizer is there, before anything else asked of it.
    FluidTune(std::shared_ptr<FluidBackend::Impl> impl, std::vector<std::uint8_t> bytes,
              long long lastTick)
        : impl_(std::move(impl)), lastTick_(lastTick) {
        impl_->registerTune(this);
        impl_->withLock([this, bytes = std::move(bytes)] { player_ = impl_->newPlayer(bytes); },
                        false);
    }
    ~FluidTune() override {
        impl_->unregisterTune(this);
        impl_->deletePlayer(player_);
    }

    void play() override {
        asked_ = true;
        withPlayer(
            [](const FluidApi& fl, fluid_player_t* player) {
                // A finished player plays again only after a stop.
                if (fl.fluid_player_get_status(player) == FLUID_PLAYER_DONE) {
                    fl.fluid_player_stop(player);
                }
                fl.fluid_player_play(player);
            },
            true);
    }
    void stop() override {
        asked_ = false;
        withPlayer([](const FluidApi& fl, fluid_player_t* player) { fl.fluid_player_stop(player); },
                   false);
    }
    void rewind() override {
        withPlayer(
            [](const FluidApi& fl, fluid_player_t* player) {
                if (fl.fluid_player_get_status(player) == FLUID_PLAYER_DONE) {
                    fl.fluid_player_stop(player);
                }
                fl.fluid_player_seek(player, 0);
            },
            false);
    }
    // Playing until the tune's musical end, not through the grace FluidSynth keeps after.
    bool playing() const override {
        if (!impl_->loaded()) return asked_;  // as a tune just asked to play
        if (player_ == nullptr) return false;
        const FluidApi& fl = impl_->api();
        return fl.fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING &&
               fl.fluid_player_get_current_tick(player_) < lastTick_;
    }

  private:
    template <typename Action>
    void withPlayer(Action action, bool needsAudio) {
        impl_->withLock(
            [this, action] {
                if (player_ != nullptr) action(impl_->api(), player_);
            },
            needsAudio);
    }

    std::atomic<bool> asked_{false};
    std::shared_ptr<FluidBackend::Impl> impl_;
    fluid_player_t* player_ = nullptr;  // set by the first action, with the lock held
    long long lastTick_;
};

}  // namespace

FluidBackend::FluidBackend() : FluidBackend(Options{}) {}
FluidBackend::FluidBackend(Options options) : impl_(std::make_shared<Impl>(std::move(options))) {}
FluidBackend::~FluidBackend() = default;

void FluidBackend::start() {
    impl_->start();
}

const std::string& FluidBackend::soundfont() const {
    return impl_->soundfont();
}

std::unique_ptr<Tune> FluidBackend::load(std::vector<std::uint8_t> bytes,
                                         const MidiFileInfo& info) {
    return std::make_unique<FluidTune>(impl_, std::move(bytes), info.lastTick);
}

std::vector<float> renderOffline(const std::vector<std::uint8_t>& bytes,
                                 const std::string& soundfont, int sampleRate) {
    const FluidApi* api = fluidApi();
    const auto info = checkMidiFile(bytes);
    if (api == nullptr || !info) return {};
    const FluidApi& fl = *api;
    Settings settings(fl);
    fl.fluid_settings_setnum(settings.settings, "synth.sample-rate", sampleRate);
    fluid_synth_t* synth = fl.new_fluid_synth(settings.settings);
    std::vector<float> samples;
    if (synth != nullptr && fl.fluid_synth_sfload(synth, soundfont.c_str(), 1) != FLUID_FAILED) {
        fluid_player_t* player = fl.new_fluid_player(synth);
        fl.fluid_player_add_mem(player, bytes.data(), bytes.size());
        fl.fluid_player_play(player);
        constexpr int kBlock = 64;
        float block[2 * kBlock];
        // Bounded: the tune's length and a second more, whatever the player says.
        const auto limit = static_cast<std::size_t>((info->seconds + 1) * sampleRate);
        while (samples.size() / 2 < limit &&
               fl.fluid_player_get_status(player) == FLUID_PLAYER_PLAYING &&
               fl.fluid_player_get_current_tick(player) < info->lastTick) {
            fl.fluid_synth_write_float(synth, kBlock, block, 0, 2, block, 1, 2);
            samples.insert(samples.end(), block, block + 2 * kBlock);
        }
        fl.fluid_player_stop(player);
        fl.delete_fluid_player(player);
    }
    if (synth != nullptr) fl.delete_fluid_synth(synth);
    return samples;
}

}  // namespace marrowick
