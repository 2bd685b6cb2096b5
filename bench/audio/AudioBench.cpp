// Cost of one frame with 32 playing sources, two of them measured with GetOutputData each frame,
// on the null backend and on OpenAL Soft (its null driver, which mixes for real).
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MidiPlayer.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// An engine with one listener and 32 looping sources that share a clip. The engine creates the
// objects, and the sources list holds plain pointers into it, valid only as long as the engine
// lives.
struct Scene32 {
    Engine engine;
    std::vector<AudioSource*> sources;
    explicit Scene32(bool device) {
        Log::SetEcho(false);
        if (device) {
            // Must be set before the device is opened, since OpenAL Soft reads its driver choice
            // when it initializes.
            setenv("ALSOFT_DRIVERS", "null", 1);
            UseAudioDevice(engine);
        }
        engine.CreateObject("Listener")->AddComponent<AudioListener>();
        // Two seconds of mono sound at 44100 Hz; looping keeps the sources playing for any number
        // of iterations.
        std::vector<float> tone(44100 * 2);
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * std::sin(0.05f * i);
        auto clip = AudioClip::Create("tone", tone, 1, 44100);
        for (int i = 0; i < 32; ++i) {
            GameObject* go = engine.CreateObject("S" + std::to_string(i));
            // A grid of eight columns and four rows, 3 units apart: source 13 stands at x 15, z 3.
            go->transform().SetPosition({float(i % 8) * 3, 0, float(i / 8) * 3});
            auto* s = go->AddComponent<AudioSource>();
            s->playOnAwake = false;
            s->clip = clip;
            s->loop = true;
            // Odd sources are fully spatial and even ones flat, so sources 0 and 1, which Frame
            // measures, cover one of each kind.
            s->spatialBlend = i % 2 ? 1.0f : 0.0f;
            // Pitches run from 0.8 to 1.11, so the sources do not all read the shared clip at the
            // same rate.
            s->pitch = 0.8f + 0.01f * i;
            s->Play();
            sources.push_back(s);
        }
    }
};

void Frame(benchmark::State& state, bool device) {
    Scene32 s(device);
    // Without this check, a device that failed to open would leave numbers under the OpenAL name
    // that do not come from it.
    if (device && !s.engine.GetSystem<AudioSystem>()->usingDevice()) {
        state.SkipWithError("OpenAL could not open");
        return;
    }
    float out[64];
    double sum = 0;
    for (auto _ : state) {
        s.engine.Step(1.0 / 60);
        s.sources[0]->GetOutputData(out, 64, 0);
        for (float v : out) sum += std::abs(v);
        s.sources[1]->GetOutputData(out, 64, 0);
        for (float v : out) sum += std::abs(v);
    }
    // Keeps the sum, and with it the reads of the output buffers, from being optimized away.
    benchmark::DoNotOptimize(sum);
    state.counters["playing"] = static_cast<double>(s.engine.GetSystem<AudioSystem>()->activeSources());
}

void BM_Frame32SourcesNull(benchmark::State& state) { Frame(state, false); }
void BM_Frame32SourcesOpenAL(benchmark::State& state) { Frame(state, true); }

void BM_GetOutputData64(benchmark::State& state) {
    Scene32 s(false);
    // One step before the timed loop lets the engine process the new sources; the loop then times
    // GetOutputData alone.
    s.engine.Step(1.0 / 60);
    float out[64];
    for (auto _ : state) {
        s.sources[0]->GetOutputData(out, 64, 0);
        benchmark::DoNotOptimize(out[0]);
    }
}

/// A frame of a song rendered by FluidSynth into its source (null backend: 735 frames per step).
void BM_FrameMidiSong(benchmark::State& state) {
    if (!std::filesystem::exists("/usr/share/sounds/sf2/TimGM6mb.sf2")) {
        state.SkipWithError("no TimGM6mb soundfont");
        return;
    }
    // Four-note chords, one per beat, for 64 beats.
    std::vector<uint8_t> t;
    for (int beat = 0; beat < 64; ++beat) {
        // The chord's root climbs a semitone per beat and starts over after twelve: beat 13 gives
        // notes 49, 53, 57 and 61.
        for (int n = 0; n < 4; ++n) t.insert(t.end(), {0x00, 0x90, uint8_t(48 + beat % 12 + n * 4), 90});
        t.insert(t.end(), {0x83, 0x60, 0x80, uint8_t(48 + beat % 12), 64});
        for (int n = 1; n < 4; ++n) t.insert(t.end(), {0x00, 0x80, uint8_t(48 + beat % 12 + n * 4), 64});
    }
    t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    // The track's length comes before its events, highest byte first, so the events are built
    // separately in t. Here they take 64 * 33 + 4 = 2116 bytes, written as 0, 0, 8, 68.
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(t.size() >> (8 * i)));
    b.insert(b.end(), t.begin(), t.end());
    const auto path = std::filesystem::temp_directory_path() / "vortelak_bench_song.mid";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    // The player looks the song up by this name, so it must match midiName below.
    Assets::Add({"ST_Bench", "midi", path.string(), {}});
    Log::SetEcho(false);
    Engine engine;
    auto* player = engine.CreateObject("Music")->AddComponent<MidiPlayer>();
    player->midiName = "ST_Bench";
    player->loop = true;
    player->Play();
    for (auto _ : state) engine.Step(1.0 / 60);
    // The asset list is shared by the whole process, so the entry is removed before other
    // benchmarks run.
    Assets::Clear();
}

} // namespace

BENCHMARK(BM_FrameMidiSong)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame32SourcesNull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame32SourcesOpenAL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetOutputData64)->Unit(benchmark::kNanosecond);
BENCHMARK_MAIN();
