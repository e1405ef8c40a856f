#pragma once
// FluidSynth, reached through dlopen rather than linked: the library and the forty-odd
// libraries it pulls in (audio servers, codecs, GLib) are then mapped and relocated by the
// soundfont's loading thread, not before the game's window can be built.
//
// Only the FluidSynth functions the backend calls are looked up; their types come from
// FluidSynth's own header, so a mismatch fails to compile.

#include <fluidsynth.h>

#include <string>

namespace marrowick {

// clang-format off
#define MARROWICK_FLUID_FUNCTIONS(X) \
    X(fluid_set_log_function) \
    X(new_fluid_settings) \
    X(delete_fluid_settings) \
    X(fluid_settings_setint) \
    X(fluid_settings_setnum) \
    X(fluid_settings_setstr) \
    X(new_fluid_synth) \
    X(delete_fluid_synth) \
    X(fluid_synth_sfload) \
    X(fluid_synth_write_float) \
    X(new_fluid_player) \
    X(delete_fluid_player) \
    X(fluid_player_add_mem) \
    X(fluid_player_play) \
    X(fluid_player_stop) \
    X(fluid_player_seek) \
    X(fluid_player_get_status) \
    X(fluid_player_get_current_tick) \
    X(new_fluid_audio_driver) \
    X(delete_fluid_audio_driver)
// clang-format on

struct FluidApi {
#define MARROWICK_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    MARROWICK_FLUID_FUNCTIONS(MARROWICK_FLUID_POINTER)
#undef MARROWICK_FLUID_POINTER
};

// FluidSynth's functions, its library loaded on the first call (from any thread; later
// calls wait for the first) and kept for the life of the program, its console messages
// silenced. Null when the library or one of the functions is missing; `why` then says so.
const FluidApi* fluidApi(std::string* why = nullptr);

}  // namespace marrowick
