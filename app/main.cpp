// Starts the engine on the first scene of content/scenes/index.json (or --scene NAME; the school with
// --flythrough).
#include "app/Flythrough.h"
#include "app/ViewSpot.h"
#include "engine/app/App.h"
#include "engine/app/HeadlessLoop.h"
#include "engine/app/PlatformLoop.h"
#include "engine/app/Prefs.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/data/SceneFile.h"
#include "src/bot/AutoplayBot.h"
#include "src/common/SceneNames.h"
#include "src/menus/DisplaySettings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

namespace {

// What the command line asked for. A non-empty error makes main print it with the help text and
// exit with 2.
struct Options {
    std::string scene;
    bool headless = false;
    int frames = -1; // -1: run until quit
    std::string screenshot;
    bool autoplay = false;
    bool flythrough = false;
    bool viewGiven = false;
    ViewSpot view;
    AutoplayOptions bot;
    unsigned seed = 0;
    // Tells an explicit --seed 0 from no seed at all.
    bool seedGiven = false;
    int width = 1280, height = 720;
    // Tells an explicit --size 1280x720 from the default, which the stored display size may
    // replace.
    bool sizeGiven = false;
    bool help = false;
    std::string error;
};

// 60 frames a second for 60 minutes of 60 seconds: 216000 frames.
constexpr int kAutoplayFrameCap = 60 * 60 * 60;

const char* kHelp =
    "Vortelak: a first-person horror chase through a school.\n"
    "\n"
    "Usage: vortelak [options]\n"
    "  --scene NAME        start on scene NAME instead of the first one in content/scenes/index.json\n"
    "  --headless          run without a window, GL or sound device\n"
    "  --frames N          run N frames, then exit\n"
    "  --screenshot PATH   with --frames N: write the last frame as a PNG to PATH\n"
    "  --autoplay          let a bot play a story run from the first screen through the menu: it\n"
    "                      collects the notebooks, runs from the teacher, leaves by an exit and ends\n"
    "                      the program back in the menu (with --headless it runs until then)\n"
    "  --autoplay-no-teacher  like --autoplay, with the hunting teacher kept out (measurement runs)\n"
    "  --autoplay-seconds N   like --autoplay, ending the program after N seconds of play (or once caught)\n"
    "  --autoplay-trace    like --autoplay, writing a line per second of play to the log (positions,\n"
    "                      notebooks, random numbers drawn), to compare two runs of one seed\n"
    "  --autoplay-tour     like --autoplay, touring every wander and notebook spot instead (measurement)\n"
    "  --flythrough        benchmark: fly the school's camera through every hall and room, report\n"
    "                      the median and 95th-percentile frame time, then quit\n"
    "  --view X,Y,Z,YAW,PITCH  hold the camera at this spot (units; degrees, yaw from +z towards +x,\n"
    "                      pitch positive looking down); with --frames and --screenshot, a picture\n"
    "                      of a place (scripts/screenshots takes a set of them)\n"
    "  --seed N            seed of the game's random stream\n"
    "  --size WxH          window size in pixels (default 1280x720)\n"
    "  --help              show this text\n";

// Takes whole numbers from 0 to 100000000 and leaves out untouched on failure. The upper bound
// also catches the value strtol returns on overflow and keeps the cast within int. As negatives
// are refused, --frames cannot be given the -1 that stands for running until quit.
bool ParseInt(const char* s, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (!s[0] || *end || v < 0 || v > 100000000) return false;
    out = static_cast<int>(v);
    return true;
}

// Any 32-bit unsigned value, so every seed a run logs can be given back.
bool ParseSeed(const char* s, unsigned& out) {
    // strtoull accepts a minus sign and wraps the result, so "-18446744073709551615" would
    // otherwise pass as seed 1.
    if (!s[0] || s[0] == '-' || s[0] == '+') return false;
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an older ERANGE would
    // reject a good seed.
    errno = 0;
    const unsigned long long v = std::strtoull(s, &end, 10);
    if (*end || errno == ERANGE || v > std::numeric_limits<unsigned>::max()) return false;
    out = static_cast<unsigned>(v);
    return true;
}

// Reads the arguments from left to right and stops at the first error, so later ones are not
// looked at. As main tests help before error, "--help --bad" prints the help and exits with 0,
// while "--bad --help" reports the unknown option. When an option with a value is repeated, the
// last value stands.
Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Fetches the value of the current option and moves the loop index past it. At the end of
        // the arguments it sets the error itself and returns null, so callers test the pointer
        // before parsing and leave that message in place.
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                o.error = a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--flythrough")
            o.flythrough = true;
        else if (a == "--autoplay-no-teacher")
            o.autoplay = o.bot.teacherOff = true;
        else if (a == "--autoplay-trace")
            o.autoplay = o.bot.traceLog = true;
        else if (a == "--autoplay-tour")
            o.autoplay = o.bot.everySpot = true;
        else if (a == "--autoplay-seconds") {
            int s = 0;
            const char* v = next("a number of seconds");
            // s starts at 0 and ParseInt writes it only on success; a missing value has already
            // set its own error.
            if (v && (!ParseInt(v, s) || s == 0)) o.error = "--autoplay-seconds needs a whole number above 0";
            o.bot.seconds = static_cast<float>(s);
            o.autoplay = true;
        } else if (a == "--scene") {
            if (const char* v = next("a scene name")) o.scene = v;
        } else if (a == "--frames") {
            const char* v = next("a number");
            if (v && !ParseInt(v, o.frames)) o.error = "--frames needs a whole number";
        } else if (a == "--seed") {
            const char* v = next("a number");
            if (v && !ParseSeed(v, o.seed)) o.error = "--seed needs a whole number from 0 to 4294967295";
            o.seedGiven = true;
        } else if (a == "--screenshot") {
            if (const char* v = next("a file path")) o.screenshot = v;
        } else if (a == "--view") {
            const char* v = next("X,Y,Z,YAW,PITCH");
            if (v && !ParseViewSpot(v, o.view)) o.error = "--view needs five numbers: X,Y,Z,YAW,PITCH";
            o.viewGiven = true;
        } else if (a == "--size") {
            const char* v = next("WIDTHxHEIGHT");
            // Both numbers must be read and be at least 1, so "0x720" is refused.
            if (v && (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width < 1 || o.height < 1))
                o.error = "--size needs WIDTHxHEIGHT";
            o.sizeGiven = true;
        } else {
            o.error = "unknown option " + a;
        }
        if (!o.error.empty()) break;
    }
    return o;
}

// Runs the engine; it is destroyed before returning, so whatever its objects log on the way out
// still reaches the log file.
int Run(const Options& opt) {
    engine::EngineConfig config;
    // Without --seed the start time is used, so runs started in different seconds get different
    // seeds, headless ones included.
    config.seed = opt.seedGiven ? opt.seed : static_cast<unsigned>(std::time(nullptr));
    // A headless or bot run is a measurement: its seed must play it again exactly.
    config.repeatable = opt.headless || opt.autoplay;
    engine::Engine eng(config);
    // The loader has to be in place before a scene is loaded, which happens below in LoadSceneNow
    // or in the windowed run.
    eng.SetSceneLoader(std::make_unique<engine::JsonSceneLoader>());

    // The fly-through tours the school; it does not go through the start-up screens and the menu.
    const std::string scene = !opt.scene.empty() ? opt.scene
                              : opt.flythrough   ? std::string(SceneNames::School)
                                                 : engine::JsonSceneLoader::FirstScene();
    if (scene.empty()) {
        engine::Log::Error(
            "No scene to start: list scenes in content/scenes/index.json or pass --scene NAME.");
        return 1;
    }

    int rc = 0;
    if (opt.headless) {
        if (!opt.screenshot.empty())
            engine::Log::Warning("--screenshot needs a window; ignored with --headless.");
        // Here the scene is loaded directly, and a failed load gives exit code 1 without running
        // any frames. The windowed branch passes the scene name on instead.
        if (!eng.LoadSceneNow(scene)) rc = 1;
        // The frame count comes from --frames if given, 0 included, then from the bot's cap, and
        // otherwise is 600, which is ten seconds at 60 frames a second.
        engine::HeadlessRun run;
        // A bot's run ends the program itself; the cap is an hour of play.
        run.frames = opt.frames >= 0 ? opt.frames : opt.autoplay ? kAutoplayFrameCap : 600;
        if (rc == 0) engine::RunHeadless(eng, run);
    } else {
        engine::PlatformRun run;
        run.scene = scene;
        // The -1 default is passed on as it is; the headless branch replaces it with a finite
        // count.
        run.frames = opt.frames;
        run.screenshot = opt.screenshot;
        run.width = opt.width;
        run.height = opt.height;
        // The bot's game clock steps whole frames of the display's pace, not the time they took.
        if (opt.autoplay) run.fixedFrameTime = 1.0 / 60.0;
        rc = engine::RunWindowed(eng, run);
    }
    return rc;
}

} // namespace

// Sets up what the engine depends on, runs it, then saves and closes. The exit code is 0 for
// success or help, 1 for a failed run or fly-through, and 2 for a bad command line. Help and
// errors return before any folder, log or preference file is touched.
int main(int argc, char** argv) {
    Options opt = Parse(argc, argv);
    if (opt.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (!opt.error.empty()) {
        std::fprintf(stderr, "vortelak: %s\n\n%s", opt.error.c_str(), kHelp);
        return 2;
    }
    // Comes first because the log, the preferences and the asset manifest below all take their
    // locations from engine::Paths.
    engine::App::InitFolders(argv[0]);
    engine::Log::OpenFile(engine::Paths::userData + "/vortelak.log");
    engine::Log::Info("Vortelak starting; data folder " + engine::Paths::userData + ", assets " +
                      engine::Paths::assets + ", content " + engine::Paths::content);
    engine::Prefs::Open(engine::Paths::userData + "/prefs.json");
    // The Display page's settings, from the last run; a size given on the command line wins.
    DisplayChoice display = ReadStoredDisplay();
    // Both branches leave the window options and the display choice with the same size before
    // ApplyDisplay. A stored width of 0 or less changes neither, so the window keeps 1280x720.
    if (opt.sizeGiven) {
        display.size = {opt.width, opt.height};
    } else if (display.size.width > 0) {
        opt.width = display.size.width;
        opt.height = display.size.height;
    }
    ApplyDisplay(display);
    // The bot, the view and the fly-through are set up here because Run creates the engine and
    // does not return until the run is over.
    if (opt.autoplay) AutoplayBot::Install(opt.bot);
    if (opt.viewGiven) InstallViewSpot(opt.view);
    if (opt.flythrough) {
        InstallFlythrough();
        engine::App::vSyncCount = 0; // frame times, not the display's pace
    }
    engine::Assets::LoadManifest(engine::Paths::assets);

    // Run is evaluated first, as the fly-through's flag is set only while the engine runs. The
    // flag lives at file level, so it can still be read after the engine is destroyed. Either
    // failure gives 1.
    const int rc = Run(opt) != 0 || FlythroughFailed() ? 1 : 0;
    // Saved after Run so that preferences changed during play are included; the log closes last to
    // take the final line.
    engine::Prefs::Save();
    engine::Log::Info("Vortelak stopped.");
    engine::Log::CloseFile();
    return rc;
}
