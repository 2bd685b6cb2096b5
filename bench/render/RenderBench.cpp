// Frame rate in a window: an empty frame and a school-sized static scene (300 × 300 units of walls,
// 20 sprites, 8 point lights, fog) at 1280 × 720, also at larger areas made of more schools side by
// side (`--size=1,4,16`, area multipliers) with the same view, so the curve shows whether the cost
// follows what is seen or the whole map. Without a display it restarts itself under xvfb-run.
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

#include "bench/support/RunUnderXvfb.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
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

double MainThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Fully fogged from here on: the school camera draws no farther, and its background is the fog, so
// the picture is the same as with an endless view.
constexpr float kFogEnd = 250;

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

// One school at (x0, z0): halls every 50 units in both directions over 300 × 300, walls in 10-unit
// pieces with a gap (door) in every third piece, floor, ceiling, 20 figures and 8 lamps. The first
// hall line is left out where the school next door already has it.
struct SchoolMaterials {
    std::shared_ptr<Material> wallA, wallB, floor, ceiling;
    std::shared_ptr<Texture> figure;
};

int BuildSchoolTile(Engine& e, const SchoolMaterials& m, float x0, float z0, bool westWall, bool southWall) {
    int walls = 0;
    for (int line = 0; line <= 6; ++line)
        for (int seg = 0; seg < 30; ++seg) {
            if (seg % 3 == 1) continue;
            for (int dir = 0; dir < 2; ++dir) {
                if (line == 0 && !(dir == 0 ? westWall : southWall)) continue;
                GameObject* go = e.CreateObject("Wall");
                go->isStatic = true;
                const float a = line * 50.0f, b = seg * 10.0f + 5;
                go->transform().SetPosition(dir == 0 ? Vector3(x0 + a, 5, z0 + b)
                                                     : Vector3(x0 + b, 5, z0 + a));
                auto* mr = go->AddComponent<MeshRenderer>();
                mr->size = dir == 0 ? Vector3(1, 10, 10) : Vector3(10, 10, 1);
                mr->SetSharedMaterial(dir == 0 ? m.wallA : m.wallB);
                ++walls;
            }
        }
    for (int k = 0; k < 2; ++k) {
        GameObject* go = e.CreateObject(k ? "Ceiling" : "Floor");
        go->isStatic = true;
        go->transform().SetPosition(Vector3(x0 + 150, k ? 10.05f : -0.05f, z0 + 150));
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->size = Vector3(300, 0.1f, 300);
        mr->SetSharedMaterial(k ? m.ceiling : m.floor);
    }
    for (int i = 0; i < 20; ++i) {
        GameObject* go = e.CreateObject("Character");
        go->transform().SetPosition(Vector3(x0 + 25 + (i % 5) * 50.0f, 0, z0 + 25 + (i / 5) * 60.0f));
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = Sprite::Create(m.figure, {0.5f, 0.0f}, 32.0f);
    }
    for (int i = 0; i < 8; ++i) {
        GameObject* go = e.CreateObject("Lamp");
        go->isStatic = !std::getenv("VORTELAK_BENCH_NO_LIGHTMAP");
        go->transform().SetPosition(Vector3(x0 + 25 + (i % 4) * 75.0f, 8, z0 + 40 + (i / 4) * 150.0f));
        auto* l = go->AddComponent<Light>();
        l->color = i % 2 ? Color(1, 0.2f, 0.2f, 1) : Color(1, 1, 0.8f, 1);
        l->range = 30;
        l->intensity = 2;
    }
    return walls;
}

// `area` schools in rows of ceil(sqrt(area)), the first at the origin.
void BuildSchool(Engine& e, int area) {
    SchoolMaterials m;
    m.wallA = Material::Colored(Color(1));
    m.wallA->mainTexture = Pattern(64, 230, 210, 170, false);
    m.wallB = Material::Colored(Color(1));
    m.wallB->mainTexture = Pattern(64, 170, 200, 230, false);
    m.floor = Material::Colored(Color(1));
    m.floor->mainTexture = Pattern(64, 220, 220, 220, true);
    m.floor->tiling = Vector2(30, 30);
    m.ceiling = Material::Colored(Color(0.9f, 0.9f, 0.85f, 1));
    m.figure = SpriteTexture(256);
    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area))));
    int walls = 0;
    for (int t = 0; t < area; ++t) {
        const int tx = t % cols, tz = t / cols;
        walls += BuildSchoolTile(e, m, tx * 300.0f, tz * 300.0f, tx == 0, tz == 0);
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
    RenderSettings::fogEndDistance = kFogEnd;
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
    const double cpu0 = ProcessCpuSeconds(), main0 = MainThreadCpuSeconds();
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
    // The main thread alone: the engine, the renderer and the driver's vertex work, without the
    // rasteriser's threads.
    if (state.iterations() > 0) {
        const double n = static_cast<double>(state.iterations());
        state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpu0) * 1000.0 / n;
        state.counters["main_ms"] = (MainThreadCpuSeconds() - main0) * 1000.0 / n;
    }
}

void BM_EmptyFrame(benchmark::State& state) {
    RenderSettings::Reset();
    Engine e;
    InstallGLRenderer(e, *gWindow);
    Camera* cam = AddCamera(e, {0, 5, 0});
    RunFrames(state, e, cam, false);
}

// `area` schools in `e` drawn into the window, with the camera in a hall of the first one.
Camera* SetUpSchool(Engine& e, int area) {
    RenderSettings::Reset();
    InstallGLRenderer(e, *gWindow);
    if (const char* cell = std::getenv("VORTELAK_BENCH_CELL"))
        e.GetSystem<GLRenderer>()->SetBatchCellSize(std::atof(cell));
    BuildSchool(e, area);
    Camera* cam = AddCamera(e, {25, 5, 3});
    cam->farClipPlane = kFogEnd + 1;
    cam->backgroundColor = RenderSettings::fogColor;
    return cam;
}

void BM_SchoolFrame(benchmark::State& state) {
    const int area = static_cast<int>(state.range(0));
    Engine e;
    Camera* cam = SetUpSchool(e, area); // turning round over the run
    RunFrames(state, e, cam, true);
    const GLRenderer& gl = *e.GetSystem<GLRenderer>();
    state.counters["static_groups"] = static_cast<double>(gl.staticBatch().groups().size());
    state.counters["groups_drawn"] = gl.stats().staticGroupsDrawn;
    RenderSettings::Reset();
}

// "--size=1,4,16" (area multipliers); taken out of the arguments before the benchmark library sees
// them.
std::vector<int> TakeSizes(int& argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--size=", 0) != 0) continue;
        for (size_t p = 7; p < a.size();) {
            const size_t comma = std::min(a.find(',', p), a.size());
            const int n = std::atoi(a.substr(p, comma - p).c_str());
            if (n >= 1 && n <= 64)
                sizes.push_back(n);
            else
                std::fprintf(stderr, "Size \"%s\" skipped: give area multipliers from 1 to 64.\n",
                             a.substr(p, comma - p).c_str());
            p = comma + 1;
        }
        for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
        --argc;
        --i;
    }
    if (sizes.empty()) sizes = {1, 4, 16};
    return sizes;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::map<std::string, double>> counters; // by benchmark name
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            for (const auto& [name, c] : r.counters) counters[r.benchmark_name()][name] = c.value;
        ConsoleReporter::ReportRuns(runs);
    }
    double Get(const std::string& bench, const char* counter) {
        auto it = counters.find(bench);
        if (it == counters.end()) return 0;
        auto c = it->second.find(counter);
        return c == it->second.end() ? 0 : c->second;
    }
};

std::string SchoolName(int area) {
    return "BM_SchoolFrame/" + std::to_string(area) + "/min_time:3.000/real_time";
}

} // namespace

int main(int argc, char** argv) {
    if (!benchsupport::EnsureDisplay(argc, argv)) return 0;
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
    const std::vector<int> sizes = TakeSizes(argc, argv);
    if (const char* frames = std::getenv("VORTELAK_BENCH_FRAMES")) {
        // Profiling: just N frames of the school (the first size) turning, for callgrind or perf
        // (LP_NUM_THREADS=0 keeps the rasteriser on this thread).
        Engine e;
        Camera* cam = SetUpSchool(e, sizes.front());
        for (int i = 0, n = std::atoi(frames); i < n; ++i) {
            cam->transform().SetEulerAngles({0, i * 0.5f, 0});
            e.Step(1.0 / 60);
            gWindow->Present();
        }
        gWindow = nullptr;
        return 0;
    }
    benchmark::RegisterBenchmark("BM_EmptyFrame", BM_EmptyFrame)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(3.0)
        ->UseRealTime();
    for (int n : sizes)
        benchmark::RegisterBenchmark("BM_SchoolFrame", BM_SchoolFrame)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(3.0)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double empty = reporter.Get("BM_EmptyFrame/min_time:3.000/real_time", "fps");
    const double school = reporter.Get(SchoolName(1), "fps");
    if (empty > 0 && school > 0)
        std::printf("\nempty frame: %.0f fps, school scene: %.0f fps, ratio %.2f (target >= 0.25, aim 0.5)\n",
                    empty, school, school / empty);
    // The curve: main-thread cost against the area, each size also as a multiple of the first.
    const double base = reporter.Get(SchoolName(sizes.front()), "main_ms");
    std::printf("\n%6s %10s %8s %9s %8s %7s\n", "area", "main_ms", "x", "cpu_ms", "fps", "groups");
    for (int n : sizes) {
        const std::string name = SchoolName(n);
        const double ms = reporter.Get(name, "main_ms");
        if (ms <= 0) continue;
        std::printf("%5dx %10.2f %8.2f %9.2f %8.0f %7.0f\n", n, ms, base > 0 ? ms / base : 0,
                    reporter.Get(name, "cpu_ms"), reporter.Get(name, "fps"),
                    reporter.Get(name, "groups_drawn"));
    }
    benchmark::Shutdown();
    gWindow = nullptr;
    return 0;
}
