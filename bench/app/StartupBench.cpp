// Start-up, memory and frame rate of the real game in one run, in a 1280 x 720 window (under a
// private X server when there is no display):
//   - launch to the first drawn frame of the first screen and of the main menu, a first and a
//     second (warm) launch of ./vortelak;
//   - the main menu's story button (its StartGame) to the first drawn frame of the school, in a
//     fresh process, a first time and a second time with the caches on disk;
//   - peak resident memory of the school and of an empty scene, each in its own window;
//   - the hunting school's frame rate against an empty frame's (bench_school_window);
//   - the fly-through's median and 95th-percentile frame time (./vortelak --flythrough).
// Children are the real program; their exact first-frame times come from VORTELAK_FRAME_TIMES.
// --quick leaves out the frame-rate runs.
#include "bench/support/RunUnderXvfb.h"
#include "engine/app/LaunchClock.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/data/SceneFile.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "src/common/SceneNames.h"
#include "src/menus/StartButton.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct ChildRun {
    bool ran = false;
    int exitCode = -1;
    long peakKb = 0;     ///< resident-set high-water mark of the child
    int64_t startNs = 0; ///< monotonic clock just before the child was started
    std::string out;     ///< everything it wrote on stdout
};

/// Runs `args` with `env` added to this process's environment, collecting stdout; waits for it.
ChildRun Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    ChildRun r;
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return r;
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    for (const std::string& e : env) envStore.push_back(e);
    std::vector<char*> envp, argv;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStore = args;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipeFd[1], 1);
    posix_spawn_file_actions_addclose(&fa, pipeFd[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    r.startNs = engine::MonotonicNanoseconds();
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(pipeFd[1]);
    if (rc != 0) {
        close(pipeFd[0]);
        std::fprintf(stderr, "Cannot start %s: %s\n", args[0].c_str(), std::strerror(rc));
        return r;
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(pipeFd[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
    close(pipeFd[0]);
    int status = 0;
    rusage use{};
    wait4(pid, &status, 0, &use);
    r.ran = true;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.peakKb = use.ru_maxrss;
    return r;
}

/// Seconds from the child's start to its first drawn frame of `scene`; negative when it never drew one.
double FirstFrameAfter(const ChildRun& r, const std::string& scene) {
    std::istringstream in(r.out);
    std::string word, name;
    long long ns = 0;
    while (in >> word)
        if (word == "first-frame" && in >> name >> ns && name == scene) return (ns - r.startNs) * 1e-9;
    return -1;
}

/// The line of `out` that starts with `prefix`, without it; empty when none does.
std::string LineAfter(const std::string& out, const std::string& prefix) {
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return "";
}

// ---- the child that clicks the story button -------------------------------------------------

using Clock = std::chrono::steady_clock;

int MenuToSchool() {
    engine::Log::SetEcho(false);
    engine::Paths::content = VORTELAK_BENCH_CONTENT;
    engine::Paths::assets = VORTELAK_BENCH_ASSETS;
    if (const char* d = std::getenv("VORTELAK_DATA_DIR")) engine::Paths::userData = d;
    engine::Assets::LoadManifest(engine::Paths::assets);
    std::string error;
    engine::WindowConfig cfg;
    cfg.vsync = false;
    auto window = engine::Window::Create(cfg, error);
    if (!window) {
        std::printf("no-window %s\n", error.c_str());
        return 1;
    }
    long double seconds = -1;
    {
        engine::Engine e;
        engine::InstallGLRenderer(e, *window);
        engine::UseAudioDevice(e);
        e.SetSceneLoader(std::make_unique<engine::JsonSceneLoader>());
        if (!e.LoadSceneNow(std::string(SceneNames::MainMenu))) return 1;
        for (int i = 0; i < 10; ++i) e.Step(1.0 / 60), window->Present();
        StartButton* story = nullptr;
        for (StartButton* b : engine::FindObjectsOfType<StartButton>(true))
            if (b->currentMode == StartButton::Mode::Story && b->sceneName == SceneNames::School) story = b;
        if (!story) {
            std::printf("no-story-button\n");
            return 1;
        }
        const auto start = Clock::now();
        story->StartGame();
        auto last = start;
        while (std::chrono::duration<double>(Clock::now() - start).count() < 60) {
            const auto now = Clock::now();
            e.Step(std::chrono::duration<double>(now - last).count());
            last = now;
            window->Present();
            if (e.activeScene().name() == SceneNames::School) {
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
                break;
            }
        }
        e.RemoveSystem<engine::RenderSystem>();
    }
    std::printf("menu-to-school %.4Lf\n", seconds);
    return seconds < 0 ? 1 : 0;
}

void WriteEmptyContent(const fs::path& dir) {
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "index.json") << R"({"scenes": ["Empty"]})";
    std::ofstream(dir / "scenes" / "Empty.json")
        << R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})";
}

void PrintTime(const char* what, double cold, double warm, double target) {
    std::printf("%-44s first %6.3f s, warm %6.3f s (target < %.2f s)\n", what, cold, warm, target);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--menu-to-school") == 0) return MenuToSchool();
    if (!benchsupport::EnsureDisplay(argc, argv)) return 0;
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const std::string game = VORTELAK_BENCH_GAME;
    const fs::path tmp = fs::temp_directory_path() / ("vortelak_bench_startup_" + std::to_string(getpid()));
    fs::remove_all(tmp);
    const std::string data = "VORTELAK_DATA_DIR=" + (tmp / "data").string();
    fs::create_directories(tmp / "data");
    const std::vector<std::string> env = {data, "VORTELAK_FRAME_TIMES=1",
                                          std::string("VORTELAK_ASSETS=") + VORTELAK_BENCH_ASSETS,
                                          std::string("VORTELAK_CONTENT=") + VORTELAK_BENCH_CONTENT};
    std::printf("sound: %s\n",
                std::getenv("ALSOFT_DRIVERS") ? std::getenv("ALSOFT_DRIVERS") : "default device");

    // Launches: the game's own first screen, then the main menu.
    engine::Paths::content = VORTELAK_BENCH_CONTENT;
    const std::string first = engine::JsonSceneLoader::FirstScene();
    double logo[2], menu[2];
    for (int i = 0; i < 2; ++i) {
        logo[i] = FirstFrameAfter(Spawn({game, "--frames", "2"}, env), first);
        menu[i] =
            FirstFrameAfter(Spawn({game, "--scene", std::string(SceneNames::MainMenu), "--frames", "2"}, env),
                            std::string(SceneNames::MainMenu));
    }
    PrintTime("launch -> first frame of the first screen", logo[0], logo[1], 0.35);
    PrintTime("launch -> first frame of the main menu", menu[0], menu[1], 0.35);

    // The story button, in fresh processes; the second finds the caches the first wrote.
    double school[2];
    long clickPeak = 0;
    for (int i = 0; i < 2; ++i) {
        const ChildRun r = Spawn({argv[0], "--menu-to-school"}, env);
        const std::string v = LineAfter(r.out, "menu-to-school ");
        school[i] = v.empty() ? -1 : std::atof(v.c_str());
        clickPeak = r.peakKb;
    }
    PrintTime("story button -> first frame of the school", school[0], school[1], 0.30);

    // Peak memory: each scene alone in a 1280 x 720 window for four seconds of frames.
    const ChildRun schoolRun =
        Spawn({game, "--scene", std::string(SceneNames::School), "--frames", "240"}, env);
    WriteEmptyContent(tmp / "empty");
    std::vector<std::string> emptyEnv = env;
    emptyEnv.back() = "VORTELAK_CONTENT=" + (tmp / "empty").string();
    const ChildRun emptyRun = Spawn({game, "--scene", "Empty", "--frames", "240"}, emptyEnv);
    std::printf("%-44s school %.0f MB (menu then school %.0f MB), empty scene %.0f MB (target < 150 MB)\n",
                "peak memory (resident high-water mark)", schoolRun.peakKb / 1024.0, clickPeak / 1024.0,
                emptyRun.peakKb / 1024.0);
    if (schoolRun.exitCode != 0 || emptyRun.exitCode != 0)
        std::printf("  (exit codes: school %d, empty %d)\n", schoolRun.exitCode, emptyRun.exitCode);

    if (!quick) {
        const ChildRun fps = Spawn({VORTELAK_BENCH_SCHOOL_WINDOW}, {});
        // One line per scale the cameras drew at: the window's own size, then the picked one.
        std::istringstream lines(fps.out);
        std::string line;
        bool reported = false;
        while (std::getline(lines, line))
            if (line.rfind("cameras at ", 0) == 0) {
                std::printf("%-44s %s\n", reported ? "" : "frame rate (school window bench)", line.c_str());
                reported = true;
            }
        if (!reported) std::printf("%-44s did not report\n", "frame rate (school window bench)");
        const ChildRun fly = Spawn({game, "--flythrough"}, env);
        const std::string f = LineAfter(fly.out, "flythrough: ");
        std::printf("%-44s %s\n", "fly-through", f.empty() ? "did not report" : f.c_str());
        // Every hall and room drawn: each texture the school shows is in memory by the end.
        std::printf("%-44s %.0f MB\n", "peak memory after the whole fly-through", fly.peakKb / 1024.0);
    }
    fs::remove_all(tmp);
    return 0;
}
