// The school in a 1280 x 720 window: the frame rate of an empty frame, of the calm school, then of
// the school with the teacher chasing the player down the spawn's hall (put back at its home every second so
// the chase never ends); by default with the cameras at the window's full size, then at the scale a software
// rasteriser picks (the interface stays at full size), or at the scales given as arguments (0: the picked
// one). The hunt is set against the empty frame at the same scale and against the plain empty frame (an
// empty scene at the window's full size, the first one measured), the fair yardstick: an empty frame at a
// smaller scale already pays for the stretch. A bare frame (the window cleared and shown, no engine) is
// reported beside them as the floor. Frames are drawn ahead as in the game (--in-order: not).
// Runs itself under xvfb-run when there is no display.
#include "bench/support/RunUnderXvfb.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/data/SceneFile.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Window.h"
#include "src/game/GameControllerScript.h"
#include "src/player/PlayerScript.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <epoxy/gl.h>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

/// Frames per second over `seconds` of wall time of `frame(i)`, i counting from 0: one over the median
/// frame time, so that frames a busy machine stalls do not decide the figure.
template <class F> double MeasureRate(double seconds, F&& frame) {
    std::vector<double> times;
    const auto start = Clock::now();
    auto last = start;
    while (std::chrono::duration<double>(last - start).count() < seconds) {
        frame(static_cast<int>(times.size()));
        const auto now = Clock::now();
        times.push_back(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2),
                     times.end());
    const double median = times[times.size() / 2];
    return median > 0 ? 1.0 / median : 0.0;
}

/// MeasureRate of engine frames, each shown in `w`, calling `before` ahead of each.
template <class F> double MeasureFps(Engine& e, Window& w, double seconds, F&& before) {
    return MeasureRate(seconds, [&](int i) {
        before(i);
        e.Step(1.0 / 60);
        w.Present();
    });
}

} // namespace

int main(int argc, char** argv) {
    if (!benchsupport::EnsureDisplay(argc, argv)) return 0;
    Log::SetEcho(false);
    Paths::content = VORTELAK_BENCH_CONTENT;
    Paths::assets = VORTELAK_BENCH_ASSETS;
    const auto dir = std::filesystem::temp_directory_path() / "vortelak_bench_levels";
    std::filesystem::create_directories(dir);
    Paths::userData = dir.string();
    Assets::LoadManifest(Paths::assets);

    std::string error;
    WindowConfig cfg;
    cfg.vsync = false;
    auto window = Window::Create(cfg, error);
    if (!window) {
        std::fprintf(stderr, "No window: %s\n", error.c_str());
        return 0;
    }
    // Each figure at each scale: by default the cameras at the window's full size, then at the scale
    // a software rasteriser picks (the interface stays at full size); scales given on the command line
    // (0 for the picked one) replace the two.
    // Frames are drawn ahead as in the game; --in-order draws each frame's scene before showing it.
    std::vector<float> scales;
    bool pipelined = true;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--in-order")
            pipelined = false;
        else
            scales.push_back(static_cast<float>(std::atof(argv[i])));
    }
    if (scales.empty()) scales = {1.0f, 0.0f};
    // The bare frame: what clearing and showing the window costs by itself.
    const auto bareFrame = [&](int i) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, window->drawableWidth(), window->drawableHeight());
        glClearColor(0, 0, static_cast<float>(i & 1), 1);
        glClear(GL_COLOR_BUFFER_BIT);
        window->Present();
    };
    MeasureRate(0.5, bareFrame);
    const double bare = MeasureRate(3.0, bareFrame);
    std::printf("bare frame (window cleared and shown, no engine): %.0f fps\n", bare);
    double plainEmpty = 0; // the empty scene at the window's full size: the ratio's yardstick
    for (const float scale : scales) {
        double empty = 0, calm = 0, hunt = 0;
        float drawn = 1;
        {
            Engine e;
            InstallGLRenderer(e, *window);
            auto* gl = e.GetSystem<GLRenderer>();
            gl->SetRenderScale(scale);
            gl->SetPipelined(pipelined);
            e.CreateObject("Camera")->AddComponent<Camera>();
            MeasureFps(e, *window, 0.5, [](int) {});
            empty = MeasureFps(e, *window, 3.0, [](int) {});
            if (gl->renderScale() >= 0.999f || plainEmpty == 0) plainEmpty = empty;
        }
        {
            Engine e;
            InstallGLRenderer(e, *window);
            auto* gl = e.GetSystem<GLRenderer>();
            gl->SetRenderScale(scale);
            gl->SetPipelined(pipelined);
            e.SetSceneLoader(std::make_unique<JsonSceneLoader>());
            if (!e.LoadSceneNow("School")) {
                std::fprintf(stderr, "The school did not load.\n");
                return 0;
            }
            auto* gc = FindObjectOfType<GameControllerScript>();
            if (!gc || !gc->morvo) {
                std::fprintf(stderr, "The school has no controller or teacher.\n");
                return 0;
            }
            MeasureFps(e, *window, 1.0, [](int) {}); // shaders and the lightmap settle
            calm = MeasureFps(e, *window, 3.0, [](int) {});
            gc->ActivateSpoopMode();
            auto* agent = gc->morvo->GetComponent<NavMeshAgent>();
            const Vector3 home = gc->morvo->transform().position();
            auto reset = [&](int frame) {
                if (frame % 60 == 0 && agent) agent->Warp(home);
            };
            MeasureFps(e, *window, 1.0, reset);
            hunt = MeasureFps(e, *window, 3.0, reset);
            drawn = gl->renderScale();
            const RenderStats& st = gl->stats();
            std::printf("last hunting frame: %d draw calls, %d static groups with %d triangles\n",
                        st.drawCalls, st.staticGroupsDrawn, st.staticTriangles);
            if (gc->player && gc->player->gameOver) std::fprintf(stderr, "The teacher caught the player.\n");
        }
        std::printf(
            "cameras at %.2f of the window: empty frame: %.0f fps, calm school: %.0f fps, hunting school: "
            "%.0f fps, hunt ratio %.2f to this empty frame, %.2f to the plain one, %.2f to the bare frame "
            "(target >= 0.25)\n",
            drawn, empty, calm, hunt, empty > 0 ? hunt / empty : 0.0,
            plainEmpty > 0 ? hunt / plainEmpty : 0.0, bare > 0 ? hunt / bare : 0.0);
    }
    return 0;
}
