// A seeded soak: the bot plays every play scene the menu reaches, in each style it offers and with
// free run on and off, back to back, and every frame the run's invariants hold: notebooks and exits
// reached only grow, the hunt and the finale never end once begun, no transform holds a NaN, every
// walking character stands on the navigation mesh, and the object count stays bounded. One pass
// plays each run up to a minute; with VORTELAK_SOAK_MINUTES set (scripts/soak) passes with new
// seeds follow until that much play is done.
#include "Fixture.h"
#include "engine/app/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "src/bot/AutoplayBot.h"
#include "src/common/Modes.h"
#include "src/common/PrefKeys.h"
#include "src/game/GameControllerScript.h"
#include "src/player/PlayerScript.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

struct Installed {
    explicit Installed(const AutoplayOptions& o) { AutoplayBot::Install(o); }
    ~Installed() { AutoplayBot::Uninstall(); }
};

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The process's peak resident memory in KiB (VmHWM), 0 where /proc does not say.
long PeakMemoryKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

struct Soaked {
    int frames = 0;
    long checks = 0;    ///< invariants checked, one per object or character per check
    std::string broken; ///< the first invariant that failed, with its frame
};

struct SoakRun {
    const char* scene;
    const char* mode;
    const char* style;
    bool freeRun;
};

// Plays `r` for `seconds` of play (or until the run ends), checking every frame.
Soaked Soak(const SoakRun& r, float seconds, uint32_t seed) {
    const std::string scene = r.scene;
    vtest::FixtureOptions options;
    options.seed = seed;
    vtest::Fixture f(options);
    Prefs::SetString(PrefKeys::CurrentMode, r.mode);
    Prefs::SetString(PrefKeys::CurrentStyle, r.style);
    Prefs::SetInt(PrefKeys::FreeRun, r.freeRun ? 1 : 0);
    Soaked out;
    {
        Installed on({});
        if (!f.LoadScene(scene)) {
            out.broken = scene + " did not load";
            return out;
        }
    }
    auto* gc = FindObjectOfType<GameControllerScript>();
    auto* player = FindObjectOfType<PlayerScript>();
    if (!gc || !player) {
        out.broken = scene + " has no controller or player";
        return out;
    }
    const size_t startObjects = f.engine().activeScene().objects().size();
    int notebooks = gc->notebooks(), exits = gc->exitsReached;
    bool hunt = gc->spoopMode, finale = gc->finaleMode;
    const int maxFrames = static_cast<int>(seconds * 60);
    for (int i = 0; i < maxFrames && out.broken.empty(); ++i) {
        f.Step();
        ++out.frames;
        if (ActiveSceneName() != scene || player->gameOver) break; // the run is over
        auto fail = [&](const std::string& what) { out.broken = what + " at frame " + std::to_string(i); };
        if (gc->notebooks() < notebooks) fail("the notebook count fell");
        if (gc->exitsReached < exits) fail("the exits reached fell");
        if (hunt && !gc->spoopMode) fail("the hunt ended");
        if (finale && !gc->finaleMode) fail("the finale ended");
        notebooks = gc->notebooks(), exits = gc->exitsReached;
        hunt = gc->spoopMode, finale = gc->finaleMode;
        const auto& objects = f.engine().activeScene().objects();
        if (objects.size() > startObjects * 2 + 200)
            fail("the object count grew to " + std::to_string(objects.size()));
        out.checks += 5;
        // Every second: the whole scene, not just the characters.
        if (i % 60 != 0) continue;
        for (const auto& o : objects) {
            const Transform& t = o->transform();
            if (!Finite(t.position()) || !std::isfinite(t.rotation().w)) fail(o->name + " holds a NaN");
            ++out.checks;
            const NavMeshAgent* agent = o->activeInHierarchy() ? o->GetComponent<NavMeshAgent>() : nullptr;
            NavMeshHit hit;
            if (!agent || !agent->isActiveAndEnabled()) continue;
            if (!NavMesh::SamplePosition(t.position(), hit, 6.0f))
                fail(o->name + " stands off the navigation mesh");
            ++out.checks;
        }
    }
    return out;
}

TEST(BotSoak, EveryPlaySceneInEveryStyleKeepsItsInvariants) {
    const char* env = std::getenv("VORTELAK_SOAK_MINUTES");
    const double budgetFrames = env ? std::max(0.0, std::atof(env)) * 60 * 60 : 0;
    // The menu's start buttons and style buttons (classic, glitch) and its free-run switch. The
    // story and its two-cars variant always play in the normal style, whatever the menu set.
    const SoakRun runs[] = {
        {"School", Modes::Story, Styles::Normal, false},
        {"School", Modes::Story, Styles::Normal, true},
        {"IkiKahredenAraba", Modes::Story, Styles::Normal, false},
        {"SakinMod", Modes::Sakin, Styles::Classic, false},
        {"SakinMod", Modes::Sakin, Styles::Glitch, false},
        {"KaranlikMod", Modes::Karanlik, Styles::Classic, false},
        {"KaranlikMod", Modes::Karanlik, Styles::Glitch, false},
        {"KaranlikMod", Modes::Karanlik, Styles::Glitch, true},
        {"BossFight", Modes::Boss, Styles::Classic, false},
        {"BossFight", Modes::Boss, Styles::Glitch, false},
        {"TirvnınTaKendisi", Modes::TirvTaKendisi, Styles::Classic, false},
        {"TirvnınTaKendisi", Modes::TirvTaKendisi, Styles::Glitch, false},
    };
    for (const SoakRun& r : runs)
        if (!vtest::Fixture::HaveBuiltScene(r.scene)) GTEST_SKIP() << "build the assets first";
    long frames = 0, checks = 0;
    int played = 0;
    for (uint32_t pass = 1; pass == 1 || frames < budgetFrames; ++pass) {
        for (const SoakRun& r : runs) {
            const Soaked s = Soak(r, 60.0f, pass);
            EXPECT_TRUE(s.broken.empty()) << r.scene << " (" << r.style << (r.freeRun ? ", free run" : "")
                                          << ", seed " << pass << "): " << s.broken;
            frames += s.frames;
            checks += s.checks;
            ++played;
            std::printf("  %s (%s%s, seed %u): %d frames\n", r.scene, r.style, r.freeRun ? ", free run" : "",
                        pass, s.frames);
            std::fflush(stdout);
        }
        if (HasFailure()) break;
    }
    std::printf(
        "  soaked %ld frames (%.1f min of play) over %d runs; %ld invariants checked; peak memory %ld MiB\n",
        frames, frames / 3600.0, played, checks, PeakMemoryKb() / 1024);
}

} // namespace
