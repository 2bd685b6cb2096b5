/*
 * Opens the FluidSynth library once per process and fills a table of function pointers that later
 * callers share.
 */
#include "engine/audio/FluidLibrary.h"

#include "engine/core/SharedLibrary.h"

#include <mutex>

namespace engine {

const FluidApi* FluidSynthApi(std::string& error) {
    static std::once_flag once;
    static FluidApi api;
    static bool ok = false;
    // Kept between calls, so a failed first attempt gives later callers the same reason without
    // another try.
    static std::string failure;
    std::call_once(once, [] {
        static SharedLibraries libs;
        // The library the build found (its headers are the ones compiled against).
        if (!libs.Open({VORTELAK_FLUIDSYNTH_SONAME}, failure)) return;
        std::string missing;
// Expands to one Bind per listed name, so a function added to the list in the header is looked up
// here as well.
#define VORTELAK_FLUID_BIND(name) libs.Bind(api.name, #name, missing);
        VORTELAK_FLUID_FUNCTIONS(VORTELAK_FLUID_BIND)
#undef VORTELAK_FLUID_BIND
        if (!missing.empty()) {
            failure = "FluidSynth has no " + missing;
            return;
        }
        ok = true;
    });
    if (!ok) {
        error = "FluidSynth is not available: " + failure + "; install libfluidsynth";
        return nullptr;
    }
    return &api;
}

} // namespace engine
