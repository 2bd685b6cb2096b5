// The player's footsteps: the cadence and loudness by speed (creeping, walking, running, standing),
// no steps in the air or while carried, the clips by the floor under the player, and the map of
// floors the steps read.
#include "PlayerRig.h"

#include "engine/app/Prefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "src/common/PrefKeys.h"
#include "src/player/FloorSurfaceMap.h"
#include "src/player/FootstepScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;
using ptest::PlayerRig;

namespace {

std::shared_ptr<AudioClip> Click(const std::string& name) {
    return AudioClip::Create(name, std::vector<float>(441, 0.1f), 1, 44100);
}

std::vector<std::shared_ptr<AudioClip>> Clips(const std::string& prefix, int n) {
    std::vector<std::shared_ptr<AudioClip>> v;
    for (int i = 0; i < n; ++i) v.push_back(Click(prefix + std::to_string(i)));
    return v;
}

/// Three tiles along +z from the origin: hall (z 0..10), classroom (10..20), cafeteria (20..30), with
/// a wall tile at (1, 0) east of the hall and the office at (0, 3).
FloorSurfaceMap* SmallMap(vtest::Fixture& f) {
    f.engine().BeginBuild();
    GameObject* go = f.Create("Floor Surfaces");
    auto* m = go->AddComponent<FloorSurfaceMap>();
    m->minI = 0;
    m->minJ = 0;
    m->columns = 2;
    m->rows = 4;
    m->cells = "h rrccoo";
    f.engine().EndBuild();
    return m;
}

struct StepRig {
    PlayerRig r;
    FootstepScript* steps = nullptr;
    AudioSource* source = nullptr;
    explicit StepRig(vtest::Fixture& f, Vector3 at = {5, 4, 5}) : r(f, false, at) {
        source = r.player->AddComponent<AudioSource>();
        source->playOnAwake = false;
        steps = r.player->AddComponent<FootstepScript>();
        steps->surfaces = SmallMap(f);
        steps->hallSteps = Clips("hall", 4);
        steps->classroomSteps = Clips("class", 3);
        steps->cafeteriaSteps = Clips("cafe", 3);
        f.Step();
    }
};

struct Pace {
    const char* name;
    bool analog;
    float forward;
    bool run;
    float perSecond; // expected steps per second
};

TEST(Footsteps, CadenceAndLoudnessFollowTheSpeed) {
    // Walk 10 u/s: a stride of 5, two a second; run 20 u/s: a stride of 5 sqrt 2, 2.83 a second;
    // creep at 3 u/s: a stride of 2.74, 1.10 a second; standing: none.
    const Pace paces[] = {{"walk", false, 1, false, 2.0f},
                          {"run", false, 1, true, 2.83f},
                          {"creep", true, 0.3f, false, 1.10f},
                          {"stand", false, 0, false, 0.0f},
                          {"stand, run held", false, 0, true, 0.0f}};
    float volumes[3] = {0, 0, 0};
    for (size_t k = 0; k < std::size(paces); ++k) {
        const Pace& p = paces[k];
        SCOPED_TRACE(p.name);
        vtest::Fixture f;
        Prefs::SetInt(PrefKeys::AnalogMove, p.analog ? 1 : 0);
        StepRig s(f);
        s.r.ps->staminaRate = 0; // running never runs dry here
        if (p.run) f.input().HoldButton("Run");
        f.input().SetAxis("Forward", p.forward);
        f.Step(60 * 6); // 6 s
        EXPECT_NEAR(s.steps->steps(), p.perSecond * 6, 1.0f);
        if (k < 3) volumes[k] = s.steps->lastVolume();
        Prefs::SetInt(PrefKeys::AnalogMove, 0);
    }
    // Running is louder than walking, creeping quieter (each within its ±8 % variation).
    EXPECT_GT(volumes[1], volumes[0] * 1.2f);
    EXPECT_LT(volumes[2], volumes[0] * 0.8f);
    EXPECT_GT(volumes[2], 0.0f);
}

TEST(Footsteps, FirstStepComesHalfAStrideAfterSettingOffAndStopsWithThePlayer) {
    vtest::Fixture f;
    StepRig s(f);
    f.input().SetAxis("Forward", 1);
    // 2.5 units at 10 u/s: the 15th frame (the controller's speed shows from the first moved frame).
    ASSERT_TRUE(f.StepUntil([&] { return s.steps->steps() == 1; }, 60));
    EXPECT_NEAR(s.r.pos().z - 5, 2.5f, 0.4f);
    f.input().SetAxis("Forward", 0);
    f.Step(2);
    const int n = s.steps->steps();
    f.Step(120);
    EXPECT_EQ(s.steps->steps(), n);
}

TEST(Footsteps, NoneInTheAirCarriedOrAfterTheCatch) {
    struct Case {
        const char* name;
        void (*set)(StepRig&);
        bool steps;
    };
    const Case cases[] = {
        {"walking", [](StepRig&) {}, true},
        {"camera up in a jump", [](StepRig& s) { s.steps->camera = s.r.cs; }, false},
        {"swept along", [](StepRig& s) { s.r.ps->sweeping = true; }, false},
        {"swept along in boots", [](StepRig& s) { s.r.ps->sweeping = true, s.r.ps->bootsActive = true; },
         true},
        {"caught", [](StepRig& s) { s.r.ps->gameOver = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vtest::Fixture f;
        StepRig s(f);
        // A camera in mid-jump for the case that links it.
        f.engine().BeginBuild();
        GameObject* cam = f.Create("Jump Camera");
        s.r.cs = cam->AddComponent<CameraScript>();
        s.r.cs->SetEnabled(false); // holds its height
        s.r.cs->jumpHeight = 1;
        f.engine().EndBuild();
        c.set(s);
        f.input().SetAxis("Forward", 1);
        for (int i = 0; i < 120; ++i) {
            s.r.ps->sweepingFailsave = 1; // keeps a forced motion on
            f.Step();
        }
        if (c.steps)
            EXPECT_GE(s.steps->steps(), 3);
        else
            EXPECT_EQ(s.steps->steps(), 0);
    }
}

TEST(Footsteps, ClipsFollowTheFloorAndNeverRepeatAVariation) {
    vtest::Fixture f;
    StepRig s(f, {5, 4, 2});
    f.input().SetAxis("Forward", 1); // north: hall, classroom, cafeteria, office
    std::string seen;
    std::string last;
    int repeats = 0;
    int steps = 0;
    while (s.r.pos().z < 38 && steps < 40) {
        f.Step();
        if (s.steps->steps() == steps) continue;
        steps = s.steps->steps();
        ASSERT_NE(s.steps->lastClip(), nullptr);
        const std::string name = s.steps->lastClip()->name();
        repeats += name == last;
        last = name;
        const std::string kind = name.substr(0, name.size() - 1);
        if (seen.empty() || seen.substr(seen.rfind(' ') + 1) != kind)
            seen += (seen.empty() ? "" : " ") + kind;
        const float z = s.r.pos().z;
        const Surface expected = z < 10   ? Surface::Hall
                                 : z < 20 ? Surface::Classroom
                                 : z < 30 ? Surface::Cafeteria
                                          : Surface::Office;
        EXPECT_EQ(s.steps->lastSurface(), expected) << "z " << z;
    }
    // The office has no clips of its own: it takes the classroom's.
    EXPECT_EQ(seen, "hall class cafe class");
    EXPECT_EQ(repeats, 0);
}

TEST(Footsteps, OffTheMapOrOverAWallTheLastFloorHolds) {
    vtest::Fixture f;
    StepRig s(f, {5, 4, 15}); // classroom
    s.r.player->transform().SetRotation(Euler(0, 90, 0));
    f.input().SetAxis("Forward", 1); // east, off the map
    f.Step(60 * 3);
    EXPECT_GT(s.r.pos().x, 25);
    EXPECT_GE(s.steps->steps(), 4);
    EXPECT_EQ(s.steps->lastSurface(), Surface::Classroom);
}

TEST(FloorSurfaceMap, AnswersByTileAndNoneOutsideOrWhenDamaged) {
    vtest::Fixture f;
    FloorSurfaceMap* m = SmallMap(f);
    m->minI = -1; // now covering x from -10 to 10
    m->minJ = -2; // and z from -20 to 20
    struct Probe {
        Vector3 at;
        Surface s;
    };
    const Probe probes[] = {{{-5, 0, -15}, Surface::Hall},         {{5, 0, -15}, Surface::None},
                            {{-0.01f, 9, -5}, Surface::Classroom}, {{0, 0, 0}, Surface::Cafeteria},
                            {{9.99f, 0, 19.99f}, Surface::Office}, {{10, 0, 15}, Surface::None},
                            {{-5, 0, 20}, Surface::None},          {{-5, 0, -20.01f}, Surface::None},
                            {{1e30f, 0, 0}, Surface::None},        {{NAN, 0, 0}, Surface::None}};
    for (const Probe& p : probes) EXPECT_EQ(m->At(p.at), p.s) << p.at.x << ", " << p.at.z;

    f.ClearLog();
    f.engine().BeginBuild();
    GameObject* bad = f.Create("Damaged Surfaces");
    auto* d = bad->AddComponent<FloorSurfaceMap>();
    d->columns = 3;
    d->rows = 3;
    d->cells = "hhh"; // too short
    f.engine().EndBuild();
    f.Step();
    EXPECT_TRUE(f.LogContains("Damaged Surfaces", LogLevel::Error));
    EXPECT_EQ(d->At({5, 0, 5}), Surface::None);
}

} // namespace
