// The sweeper's wait at home, his outings of four hallway stops, his picking only once at rest and
// his sweep line once per entry.
#include "SweeperRig.h"

#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"

#include <gtest/gtest.h>

using namespace engine;
using chartest::SweeperRig;
using chartest::Voices;

namespace {

TEST(Sweeper, StaysHomeForTheWholeFirstTwoMinutesThenSetsOut) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        SweeperRig r(seed);
        const Vector3 home = r.at();
        r.f.Step();
        EXPECT_GE(r.sweep->waitTime, SweepScript::kWaitMin - 0.1f);
        EXPECT_LE(r.sweep->waitTime, SweepScript::kWaitMax);
        EXPECT_EQ(r.sweep->origin(), home);

        const double start = Time::time();
        while (Time::time() - start < 119.9) {
            r.f.Step();
            ASSERT_FALSE(r.sweep->active) << "at " << Time::time() - start << " s";
        }
        EXPECT_LT(Distance(Vector3(r.at().x, 0, r.at().z), Vector3(home.x, 0, home.z)), 0.01f);
        EXPECT_EQ(Voices(*r.audio), 0) << "no intro yet";

        ASSERT_TRUE(r.f.StepUntil([&] { return r.sweep->active; }, 62 * 60));
        const double out = Time::time() - start;
        EXPECT_GE(out, 119.9);
        EXPECT_LE(out, 180.1);
        EXPECT_EQ(r.sweep->wanders, 1);
        EXPECT_EQ(Voices(*r.audio), 1) << "the intro, once";
        EXPECT_EQ(r.agent->destination(), r.sweep->wanderTarget->position());
        // He walks there.
        r.Run(1);
        EXPECT_GT(Distance(r.at(), home), 5.0f);
    }
}

TEST(Sweeper, PicksTheNextStopOnlyOnceNearlyStopped) {
    // His own steering overridden: the forced speed is what the physics step reads.
    struct Case {
        float speed;
        bool picks;
    };
    for (const Case& c : {Case{0.0f, true}, Case{0.09f, true}, Case{0.11f, false}, Case{8.0f, false}}) {
        SCOPED_TRACE(c.speed);
        SweeperRig r;
        r.f.Step();
        r.sweep->waitTime = 0;
        r.f.Step();
        ASSERT_TRUE(r.sweep->active);
        ASSERT_EQ(r.sweep->wanders, 1);
        for (int i = 0; i < 150; ++i) {
            r.agent->SetVelocity({c.speed, 0, 0});
            r.f.Step();
        }
        // 2.5 s: the cool-down of 1 s is long over.
        if (c.picks)
            EXPECT_GE(r.sweep->wanders, 2);
        else
            EXPECT_EQ(r.sweep->wanders, 1);
    }
}

TEST(Sweeper, ReachesAStopBeforePickingTheNextOne) {
    SweeperRig r;
    r.f.Step();
    r.sweep->waitTime = 0;
    r.f.Step();
    const Vector3 first = r.agent->destination();
    // Walking 30 units at 20 units/s takes over a second: the cool-down ends on the way.
    while (Distance(Vector3(r.at().x, 0, r.at().z), Vector3(first.x, 0, first.z)) > 1.0f) {
        ASSERT_LT(Time::time(), 10.0) << "never got there";
        ASSERT_EQ(r.sweep->wanders, 1) << "picked again while walking at " << r.speed();
        EXPECT_EQ(r.agent->destination(), first);
        r.f.Step();
    }
    // The speed the physics step of the pick read is the one the last frame left.
    float before = r.speed();
    for (int i = 0; i < 120 && r.sweep->wanders == 1; ++i) {
        before = r.speed();
        r.f.Step();
    }
    ASSERT_EQ(r.sweep->wanders, 2);
    EXPECT_LE(before, SweepScript::kRestingSpeed) << "picked at rest";
}

TEST(Sweeper, WalksFourStopsAnOutingAndWaitsAgainAtHome) {
    SweeperRig r;
    const Vector3 home = r.at();
    r.f.Step();
    r.sweep->waitTime = 0;
    // Each pick: where it sent him, and how far he stood from the stop before it.
    struct Pick {
        int wanders;
        Vector3 destination;
        float fromLastStop;
    };
    std::vector<Pick> picks;
    Vector3 lastDestination = home;
    int last = 0;
    bool wentHome = false;
    for (int frame = 0; frame < 60 * 30 && !wentHome; ++frame) {
        r.f.Step();
        const int w = r.sweep->wanders;
        if (w != last) {
            const Vector3 d = r.agent->destination();
            picks.push_back({w, d, Distance(Vector3(r.at().x, 0, r.at().z), lastDestination)});
            lastDestination = d;
            last = w;
            wentHome = w == 0;
        }
    }
    ASSERT_TRUE(wentHome) << "never went home";
    // The fifth pick lives for one physics step at most; it may not show at a frame's end.
    ASSERT_TRUE(picks.size() == 5 || picks.size() == 6) << picks.size();
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(picks[k].wanders, k + 1);
        EXPECT_NEAR(Distance(picks[k].destination, home), SweeperRig::kRing, 0.01f) << "a hallway stop";
        if (k > 0) {
            EXPECT_LT(picks[k].fromLastStop, 1.5f) << "picked on arrival";
        }
    }
    EXPECT_EQ(picks.back().wanders, 0);
    EXPECT_EQ(picks.back().destination, home) << "the way home replaces the fifth pick";
    EXPECT_FALSE(r.sweep->active);
    EXPECT_GE(r.sweep->waitTime, SweepScript::kWaitMin - 1);
    EXPECT_LE(r.sweep->waitTime, SweepScript::kWaitMax);

    // Home, he stands; the wait runs.
    ASSERT_TRUE(r.f.StepUntil([&] { return Distance(r.at(), home) < 0.5f && r.speed() < 0.1f; }, 60 * 10));
    r.Run(5);
    EXPECT_FALSE(r.sweep->active);
    EXPECT_EQ(r.sweep->wanders, 0);
    EXPECT_EQ(r.agent->destination(), home);
    EXPECT_LT(Distance(r.at(), home), 0.5f);
}

TEST(Sweeper, ShortWaitStartsTheNextOutingBeforeHeIsHome) {
    SweeperRig r;
    const Vector3 home = r.at();
    r.f.Step();
    r.sweep->waitTime = 0;
    ASSERT_TRUE(r.f.StepUntil(
        [&] { return !r.sweep->active && r.sweep->wanders == 0 && r.agent->destination() == home; },
        60 * 30));
    ASSERT_GT(Distance(r.at(), home), 5.0f) << "the last stop is 30 units out";
    r.sweep->waitTime = 0.2f;
    r.Run(0.3);
    EXPECT_TRUE(r.sweep->active);
    EXPECT_EQ(r.sweep->wanders, 1);
    EXPECT_GT(Distance(r.at(), home), 1.0f);
}

/// Something walking into the sweeper's volume, out and in again.
struct Visitor {
    std::string tag;
    bool capsule; // a controller capsule beside its trigger box, like the player
    int soundsPerEntry;
};

TEST(Sweeper, SaysHisLineOncePerEntryOfACharacterOrThePlayer) {
    for (const Visitor& v :
         {Visitor{"NPC", false, 1}, Visitor{"Player", true, 1}, Visitor{"Untagged", false, 0}}) {
        SCOPED_TRACE(v.tag);
        SweeperRig r(1, false);
        GameObject* go = r.f.Create("Visitor");
        go->tag = v.tag;
        go->transform().SetPosition({20, 4, 0});
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {3, 6, 3};
        if (v.capsule) {
            auto* cc = go->AddComponent<CharacterController>();
            cc->radius = 1.5f;
            cc->height = 6;
        }
        r.f.Step(5);
        EXPECT_EQ(Voices(*r.audio), 0);
        go->transform().SetPosition({0, 4, 0});
        r.f.Step(10);
        EXPECT_EQ(Voices(*r.audio), v.soundsPerEntry) << "first entry";
        r.f.Step(30);
        EXPECT_EQ(Voices(*r.audio), v.soundsPerEntry) << "staying is no new entry";
        go->transform().SetPosition({20, 4, 0});
        r.f.Step(10);
        go->transform().SetPosition({0, 4, 0});
        r.f.Step(10);
        EXPECT_EQ(Voices(*r.audio), 2 * v.soundsPerEntry) << "second entry";
    }
}

} // namespace
