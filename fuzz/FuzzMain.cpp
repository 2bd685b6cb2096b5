// The libFuzzer driver: VORTELAK_FUZZ_TARGET names the reader it feeds (scripts/fuzz sets it).
#include "fuzz/FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

namespace {
fuzz::Target gTarget = nullptr;
}

// Runs once, before the first input. A missing or unknown name ends the process here with the list
// of valid ones, so gTarget is set by the time inputs arrive.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* name = std::getenv("VORTELAK_FUZZ_TARGET");
    gTarget = name ? fuzz::Find(name) : nullptr;
    if (!gTarget) {
        std::fprintf(stderr, "Set VORTELAK_FUZZ_TARGET to one of:");
        for (const fuzz::NamedTarget& t : fuzz::Targets()) std::fprintf(stderr, " %s", t.name);
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gTarget(data, size);
    return 0;
}
