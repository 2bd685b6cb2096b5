// Frame rate in a window: an empty frame and a school-sized static scene (300 × 300 units of walls,
// 20 sprites, 8 point lights, fog) at 1280 × 720. Without a display it restarts itself under xvfb-run.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace engine;

namespace {

Window* gWindow = nullptr;

std::shared_ptr<Texture> Pattern(int n, uint8_t r, uint8_t g, uint8_t b, bool checker) {
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
            const bool dark = checker ? (((x / (n / 8)) + (y / (n / 8))) & 1) : (y > n * 7 / 8); // skirting
            p[0] = dark ? r / 2 : r;
            p[1] = dark ? g / 2 : g;
            p[2] = dark ? b / 2 : b;
            p[3] = 255;
        }
    return Texture::FromPixels(n, n, std::move(px));
}

std::shared_ptr<Texture> SpriteTexture(int n) {
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (x - n / 2.0f) / (n / 2.0f), dy = (y - n / 2.0f) / (n / 2.0f);
            if (dx * dx * 4 + dy * dy > 1) continue; // a tall figure with a clear margin
            uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
            p[0] = 40, p[1] = 160, p[2] = 60, p[3] = 255;
        }
    return Texture::FromPixels(n, n, std::move(px));
}

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

Camera* AddCamera(Engine& e, Vector3 pos) {
    GameObject* go = e.CreateObject("Main Camera");
    go->tag = "MainCamera";
    go->transform().SetPosition(pos);
    auto* cam = go->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0.2f, 0.3f, 0.5f, 1);
    cam->farClipPlane = 1000;
    return cam;
}

// Halls every 50 units in both directions over 300 × 300, walls in 10-unit pieces with a gap (door)
// in every third piece, floor and ceiling.
void BuildSchool(Engine& e) {
    auto wallA = Material::Colored(Color(1));
    wallA->mainTexture = Pattern(64, 230, 210, 170, false);
    auto wallB = Material::Colored(Color(1));
    wallB->mainTexture = Pattern(64, 170, 200, 230, false);
    auto floor = Material::Colored(Color(1));
    floor->mainTexture = Pattern(64, 220, 220, 220, true);
    floor->tiling = Vector2(30, 30);
    auto ceiling = Material::Colored(Color(0.9f, 0.9f, 0.85f, 1));
    int walls = 0;
    for (int line = 0; line <= 6; ++line)
        for (int seg = 0; seg < 30; ++seg) {
            if (seg % 3 == 1) continue;
            for (int dir = 0; dir < 2; ++dir) {
                GameObject* go = e.CreateObject("Wall");
                go->isStatic = true;
                const float a = line * 50.0f, b = seg * 10.0f + 5;
                go->transform().SetPosition(dir == 0 ? Vector3(a, 5, b) : Vector3(b, 5, a));
                auto* mr = go->AddComponent<MeshRenderer>();
                mr->size = dir == 0 ? Vector3(1, 10, 10) : Vector3(10, 10, 1);
                mr->SetSharedMaterial(dir == 0 ? wallA : wallB);
                ++walls;
            }
        }
    for (int k = 0; k < 2; ++k) {
        GameObject* go = e.CreateObject(k ? "Ceiling" : "Floor");
        go->isStatic = true;
        go->transform().SetPosition(Vector3(150, k ? 10.05f : -0.05f, 150));
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->size = Vector3(300, 0.1f, 300);
        mr->SetSharedMaterial(k ? ceiling : floor);
    }
    auto tex = SpriteTexture(256);
    for (int i = 0; i < 20; ++i) {
        GameObject* go = e.CreateObject("Character");
        go->transform().SetPosition(Vector3(25 + (i % 5) * 50.0f, 0, 25 + (i / 5) * 60.0f));
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = Sprite::Create(tex, {0.5f, 0.0f}, 32.0f);
    }
    for (int i = 0; i < 8; ++i) {
        GameObject* go = e.CreateObject("Lamp");
        go->isStatic = !std::getenv("VORTELAK_BENCH_NO_LIGHTMAP");
        go->transform().SetPosition(Vector3(25 + (i % 4) * 75.0f, 8, 40 + (i / 4) * 150.0f));
        auto* l = go->AddComponent<Light>();
        l->color = i % 2 ? Color(1, 0.2f, 0.2f, 1) : Color(1, 1, 0.8f, 1);
        l->range = 30;
        l->intensity = 2;
    }
    GameObject* sun = e.CreateObject("Sun");
    sun->transform().SetEulerAngles({50, 30, 0});
    auto* s = sun->AddComponent<Light>();
    s->type = LightType::Directional;
    s->intensity = 0.5f;
    RenderSettings::ambientLight = Color(0.5f, 0.5f, 0.5f, 1);
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 20;
    RenderSettings::fogEndDistance = 250;
    RenderSettings::fogColor = Color(0.6f, 0.6f, 0.65f, 1);
    benchmark::DoNotOptimize(walls);
}

void RunFrames(benchmark::State& state, Engine& e, Camera* cam, bool turn) {
    GLRenderer* gl = e.GetSystem<GLRenderer>();
    float yaw = 0;
    // One turn first, so shaders for every view are compiled before timing.
    for (int i = 0; i < 360 && turn; ++i) {
        cam->transform().SetEulerAngles({0, static_cast<float>(i), 0});
        e.Step(1.0 / 60);
        gWindow->Present();
    }
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        if (turn) cam->transform().SetEulerAngles({0, yaw += 0.5f, 0});
        e.Step(1.0 / 60);
        gWindow->Present();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = gl->stats().drawCalls;
    state.counters["baked_lights"] = static_cast<double>(gl->bakedLightCount());
    state.counters["lightmapped"] = gl->stats().lightmappedDrawn;
    // Every thread's CPU (the software rasteriser's too): steadier than the frame rate on a busy machine.
    if (state.iterations() > 0)
        state.counters["cpu_ms"] =
            (ProcessCpuSeconds() - cpu0) * 1000.0 / static_cast<double>(state.iterations());
}

void BM_EmptyFrame(benchmark::State& state) {
    RenderSettings::Reset();
    Engine e;
    InstallGLRenderer(e, *gWindow);
    Camera* cam = AddCamera(e, {0, 5, 0});
    RunFrames(state, e, cam, false);
}

// The school in `e` drawn into the window, with the camera in a hall looking along it.
Camera* SetUpSchool(Engine& e) {
    RenderSettings::Reset();
    InstallGLRenderer(e, *gWindow);
    if (const char* cell = std::getenv("VORTELAK_BENCH_CELL"))
        e.GetSystem<GLRenderer>()->SetBatchCellSize(std::atof(cell));
    BuildSchool(e);
    return AddCamera(e, {25, 5, 3});
}

void BM_SchoolFrame(benchmark::State& state) {
    Engine e;
    Camera* cam = SetUpSchool(e); // turning round over the run
    RunFrames(state, e, cam, true);
    state.counters["static_groups"] =
        static_cast<double>(e.GetSystem<GLRenderer>()->staticBatch().groups().size());
    RenderSettings::Reset();
}

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_SchoolFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> fps;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            auto it = r.counters.find("fps");
            if (it != r.counters.end()) fps[r.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("VORTELAK_BENCH_NO_XVFB")) {
        // Restart under a private X server of the benchmark's size.
        setenv("VORTELAK_BENCH_NO_XVFB", "1", 1);
        std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                                   const_cast<char*>("-s"), const_cast<char*>("-screen 0 1280x720x24")};
        for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        std::fprintf(stderr,
                     "No display and no xvfb-run (apt install xvfb): cannot measure the frame rate.\n");
        return 0;
    }
    Log::SetEcho(false);
    std::string error;
    WindowConfig cfg;
    cfg.vsync = false;
    auto window = Window::Create(cfg, error);
    if (!window) {
        std::fprintf(stderr, "No window: %s\n", error.c_str());
        return 0;
    }
    gWindow = window.get();
    if (const char* frames = std::getenv("VORTELAK_BENCH_FRAMES")) {
        // Profiling: just N frames of the school turning, for callgrind or perf (LP_NUM_THREADS=0 keeps
        // the rasteriser on this thread).
        Engine e;
        Camera* cam = SetUpSchool(e);
        for (int i = 0, n = std::atoi(frames); i < n; ++i) {
            cam->transform().SetEulerAngles({0, i * 0.5f, 0});
            e.Step(1.0 / 60);
            gWindow->Present();
        }
        gWindow = nullptr;
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double empty = reporter.fps["BM_EmptyFrame/min_time:3.000/real_time"];
    const double school = reporter.fps["BM_SchoolFrame/min_time:3.000/real_time"];
    if (empty > 0 && school > 0)
        std::printf("\nempty frame: %.0f fps, school scene: %.0f fps, ratio %.2f (target >= 0.25, aim 0.5)\n",
                    empty, school, school / empty);
    benchmark::Shutdown();
    gWindow = nullptr;
    return 0;
}
