// Processor time of the background music: plays the shipped tune in real time for a while,
// then idles as long with the tune stopped, and prints the share of one core each used.
// Run: build/bench/music_cpu [SECONDS]   (MARROWICK_AUDIO_DRIVER=none for no sound card)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "music/fluid_backend.h"

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double shareOfOneCore(int seconds) {
    const double before = cpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return (cpuSeconds() - before) / seconds * 100;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    marrowick::FluidBackend backend;
    marrowick::MciSequencer seq(backend);
    const std::string open = std::string("open ") + MARROWICK_TUNE + " type sequencer alias midi";
    if (seq.sendString(open.c_str(), nullptr, 0, 0) != 0) {
        std::fprintf(stderr, "cannot open the tune\n");
        return 1;
    }
    seq.sendString("play midi", nullptr, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // past the driver's start-up
    std::printf("playing: %.2f %% of one core\n", shareOfOneCore(seconds));
    seq.sendString("stop midi", nullptr, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the driver is taken down
    std::printf("stopped: %.2f %% of one core\n", shareOfOneCore(seconds));
}
