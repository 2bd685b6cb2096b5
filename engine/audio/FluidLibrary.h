#pragma once
// The FluidSynth functions the MIDI synthesiser calls, looked up when the first song starts (see
// engine/core/SharedLibrary.h).
#include <fluidsynth.h>
#include <string>

namespace engine {

#define VORTELAK_FLUID_FUNCTIONS(X)                                                                          \
    X(delete_fluid_player)                                                                                   \
    X(delete_fluid_settings)                                                                                 \
    X(delete_fluid_synth)                                                                                    \
    X(fluid_player_add_mem)                                                                                  \
    X(fluid_player_play)                                                                                     \
    X(fluid_player_stop)                                                                                     \
    X(fluid_set_log_function)                                                                                \
    X(fluid_settings_setint)                                                                                 \
    X(fluid_settings_setnum)                                                                                 \
    X(fluid_settings_setstr)                                                                                 \
    X(fluid_synth_sfload)                                                                                    \
    X(fluid_synth_system_reset)                                                                              \
    X(fluid_synth_write_float)                                                                               \
    X(new_fluid_player)                                                                                      \
    X(new_fluid_settings)                                                                                    \
    X(new_fluid_synth)

struct FluidApi {
#define VORTELAK_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    VORTELAK_FLUID_FUNCTIONS(VORTELAK_FLUID_POINTER)
#undef VORTELAK_FLUID_POINTER
};

/// FluidSynth's functions, opened on the first call (then kept); null with `error` set when the
/// library of the version this was built against is not installed.
const FluidApi* FluidSynthApi(std::string& error);

} // namespace engine
