// A seeded soak: the bot plays every play scene in both styles back to back, and every frame the
// run's invariants hold: notebooks and exits reached only grow, the hunt and the finale never end
// once begun, no transform holds a NaN, every walking character stands on the navigation mesh, and
// the object count stays bounded. One pass plays each of the ten up to a minute; with
// VORTELAK_SOAK_MINUTES set (scripts/soak) passes with new seeds follow until that much play is done.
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
#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

struct Installed {
    explicit Installed(const AutoplayOptions& o) { AutoplayBot::Install(o); }
    ~Installed() { AutoplayBot::Uninstall(); }
};

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct Soaked {
    int frames = 0;
    std::string broken; ///< the first invariant that failed, with its frame
};

// Plays `scene` in `style` for `seconds` of play (or until the run ends), checking every frame.
Soaked Soak(const std::string& scene, const char* mode, const char* style, float seconds, uint32_t seed) {
    vtest::FixtureOptions options;
    options.seed = seed;
    vtest::Fixture f(options);
    Prefs::SetString(PrefKeys::CurrentMode, mode);
    Prefs::SetString(PrefKeys::CurrentStyle, style);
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
        // Every second: the whole scene, not just the characters.
        if (i % 60 != 0) continue;
        for (const auto& o : objects) {
            const Transform& t = o->transform();
            if (!Finite(t.position()) || !std::isfinite(t.rotation().w)) fail(o->name + " holds a NaN");
            const NavMeshAgent* agent = o->activeInHierarchy() ? o->GetComponent<NavMeshAgent>() : nullptr;
            NavMeshHit hit;
            if (agent && agent->isActiveAndEnabled() && !NavMesh::SamplePosition(t.position(), hit, 6.0f))
                fail(o->name + " stands off the navigation mesh");
        }
    }
    return out;
}

TEST(BotSoak, EveryPlaySceneInBothStylesKeepsItsInvariants) {
    const char* env = std::getenv("VORTELAK_SOAK_MINUTES");
    const double budgetFrames = env ? std::max(0.0, std::atof(env)) * 60 * 60 : 0;
    struct Run {
        const char* scene;
        const char* mode;
    };
    const Run runs[] = {{"School", Modes::Story},
                        {"SakinMod", Modes::Sakin},
                        {"KaranlikMod", Modes::Karanlik},
                        {"BossFight", Modes::Boss},
                        {"TirvnınTaKendisi", Modes::TirvTaKendisi}};
    for (const Run& r : runs)
        if (!vtest::Fixture::HaveBuiltScene(r.scene)) GTEST_SKIP() << "build the assets first";
    long frames = 0;
    int played = 0;
    for (uint32_t pass = 1; pass == 1 || frames < budgetFrames; ++pass) {
        for (const Run& r : runs)
            for (const char* style : {Styles::Normal, Styles::Glitch}) {
                const Soaked s = Soak(r.scene, r.mode, style, 60.0f, pass);
                EXPECT_TRUE(s.broken.empty())
                    << r.scene << " (" << style << ", seed " << pass << "): " << s.broken;
                frames += s.frames;
                ++played;
            }
        if (HasFailure()) break;
    }
    std::printf("  soaked %ld frames (%.1f min of play) over %d runs\n", frames, frames / 3600.0, played);
}

} // namespace
