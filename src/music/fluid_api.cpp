#include "music/fluid_api.h"

#include <dlfcn.h>

namespace marrowick {

namespace {

void discardLog(int, const char*, void*) {}

extern "C" void discardAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA is FluidSynth's dependency, not ours: its error hook is reached only if it is there.
void silenceAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (alsa == nullptr) alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (alsa == nullptr) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(discardAlsaError);
    }
}

struct Loaded {
    FluidApi api;
    std::string why;  // empty when every function was found
};

Loaded load() {
    Loaded loaded;
    void* library = dlopen(MARROWICK_FLUIDSYNTH_SONAME, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        loaded.why = std::string("cannot load FluidSynth (") + MARROWICK_FLUIDSYNTH_SONAME + ")";
        return loaded;
    }
    FluidApi& api = loaded.api;
#define MARROWICK_FLUID_LOOKUP(name)                                        \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(library, #name)); \
    if (api.name == nullptr && loaded.why.empty())                          \
        loaded.why = std::string(MARROWICK_FLUIDSYNTH_SONAME " lacks ") + #name;
    MARROWICK_FLUID_FUNCTIONS(MARROWICK_FLUID_LOOKUP)
#undef MARROWICK_FLUID_LOOKUP
    if (!loaded.why.empty()) return loaded;
    // FluidSynth and the ALSA library write to the console on their own; the game does not.
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
        api.fluid_set_log_function(level, discardLog, nullptr);
    silenceAlsa();
    return loaded;
}

}  // namespace

const FluidApi* fluidApi(std::string* why) {
    static const Loaded loaded = load();
    if (why != nullptr) *why = loaded.why;
    return loaded.why.empty() ? &loaded.api : nullptr;
}

}  // namespace marrowick
