// Cost of one frame with 32 playing sources, two of them measured with GetOutputData each frame,
// on the null backend and on OpenAL Soft (its null driver, which mixes for real).
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

using namespace engine;

namespace {

struct Scene32 {
    Engine engine;
    std::vector<AudioSource*> sources;
    explicit Scene32(bool device) {
        Log::SetEcho(false);
        if (device) {
            setenv("ALSOFT_DRIVERS", "null", 1);
            UseAudioDevice(engine);
        }
        engine.CreateObject("Listener")->AddComponent<AudioListener>();
        std::vector<float> tone(44100 * 2);
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * std::sin(0.05f * i);
        auto clip = AudioClip::Create("tone", tone, 1, 44100);
        for (int i = 0; i < 32; ++i) {
            GameObject* go = engine.CreateObject("S" + std::to_string(i));
            go->transform().SetPosition({float(i % 8) * 3, 0, float(i / 8) * 3});
            auto* s = go->AddComponent<AudioSource>();
            s->playOnAwake = false;
            s->clip = clip;
            s->loop = true;
            s->spatialBlend = i % 2 ? 1.0f : 0.0f;
            s->pitch = 0.8f + 0.01f * i;
            s->Play();
            sources.push_back(s);
        }
    }
};

void Frame(benchmark::State& state, bool device) {
    Scene32 s(device);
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
    benchmark::DoNotOptimize(sum);
    state.counters["playing"] = static_cast<double>(s.engine.GetSystem<AudioSystem>()->activeSources());
}

void BM_Frame32SourcesNull(benchmark::State& state) { Frame(state, false); }
void BM_Frame32SourcesOpenAL(benchmark::State& state) { Frame(state, true); }

void BM_GetOutputData64(benchmark::State& state) {
    Scene32 s(false);
    s.engine.Step(1.0 / 60);
    float out[64];
    for (auto _ : state) {
        s.sources[0]->GetOutputData(out, 64, 0);
        benchmark::DoNotOptimize(out[0]);
    }
}

} // namespace

BENCHMARK(BM_Frame32SourcesNull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame32SourcesOpenAL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetOutputData64)->Unit(benchmark::kNanosecond);
BENCHMARK_MAIN();
