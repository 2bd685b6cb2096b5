/*
 * Checks how the location selector draws its next spot, by calling its picks directly in a loop
 * without stepping a frame. Each pick leaves the drawn index in `id` and moves the selector's own
 * transform to `newLocation[id]`, so the tests compare those two after a call. The statistical
 * tests take their picks from one table of member pointers and build a fresh fixture for each,
 * with a fixed seed so that a run repeats. The remaining tests cover slots that hold no location.
 */
#include "TeacherRig.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "src/audio/AmbienceScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace engine;

namespace {

// A pick with its inclusive index range; the member pointer lets one loop body run the different
// operations.
struct PickCase {
    const char* what;
    void (AILocationSelectorScript::*pick)();
    int lowest, highest;
};

/// The three picks with the range each draws from.
const PickCase kPicks[] = {
    {"GetNewTarget", &AILocationSelectorScript::GetNewTarget, 0, 28},
    {"GetNewTargetHallway", &AILocationSelectorScript::GetNewTargetHallway, 0, 15},
    {"QuarterExclusive", &AILocationSelectorScript::QuarterExclusive, 1, 15},
};

TEST(Picker, IndexChancesOfTheThreeOperations) {
    for (const PickCase& c : kPicks) {
        vtest::Fixture f;
        auto* picker = chartest::Picker(f);
        Random::Seed(2024);
        // The rarest index, an end of 0 to 28, has a chance of 1/56, so about 3571 hits are
        // expected; random spread is under 2 percent of that, well inside the 6 percent tolerance
        // below.
        const int draws = 200000;
        std::map<int, int> counts;
        for (int i = 0; i < draws; ++i) {
            (picker->*c.pick)();
            ++counts[picker->id];
            ASSERT_EQ(picker->transform().position(),
                      picker->newLocation[static_cast<size_t>(picker->id)]->position());
        }
        // The map is ordered by index, so its first and last keys are the extremes drawn. This has
        // to come before the loop below, where `counts[id]` would insert missing indices.
        EXPECT_EQ(counts.begin()->first, c.lowest) << c.what;
        EXPECT_EQ(counts.rbegin()->first, c.highest) << c.what;
        // The ends are half a step wide: 1 / (2 (n - 1)) each, the inner values 1 / (n - 1).
        const double inner = 1.0 / (c.highest - c.lowest);
        for (int id = c.lowest; id <= c.highest; ++id) {
            const double expected = (id == c.lowest || id == c.highest) ? inner / 2 : inner;
            EXPECT_NEAR(counts[id] / static_cast<double>(draws), expected, expected * 0.06)
                << c.what << " index " << id;
        }
    }
}

TEST(Picker, TheWanderPicksGiveTheAmbienceItsChanceTheQuarterDoesNot) {
    for (const PickCase& c : kPicks) {
        vtest::Fixture f;
        auto* picker = chartest::Picker(f);
        GameObject* amb = f.Create("Ambience");
        auto* source = amb->AddComponent<AudioSource>();
        source->playOnAwake = false;
        auto* ambience = amb->AddComponent<AmbienceScript>();
        ambience->audioDevice = source;
        ambience->sounds = {chartest::Clip("creak")};
        picker->ambience = ambience;
        Random::Seed(77);
        int played = 0;
        // The 300 expected plays mean a chance of 1 in 98 per pick.
        for (int i = 0; i < 98 * 300; ++i) {
            (picker->*c.pick)();
            if (source->isPlaying()) {
                ++played;
                // Stopping the source makes the next `isPlaying` report a new play and not the one
                // already counted.
                source->Stop();
            }
        }
        if (c.pick == &AILocationSelectorScript::QuarterExclusive)
            EXPECT_EQ(played, 0) << c.what;
        else
            EXPECT_NEAR(played, 300, 300 * 0.2) << c.what;
    }
}

TEST(Picker, AnEmptyLocationIsLoggedAndTheMarkerStays) {
    vtest::Fixture f;
    auto* picker = chartest::Picker(f, 16); // a scene with too few locations
    picker->transform().SetPosition({-1, -1, -1});
    Random::Seed(9);
    bool missed = false;
    // Indices 16 to 27 at 1/28 each and 28 at 1/56 add up to 25/56, so nearly every second draw
    // hits an empty slot and 400 tries are ample.
    for (int i = 0; i < 400 && !missed; ++i) {
        picker->GetNewTarget();
        if (picker->id >= 16) {
            missed = true;
            EXPECT_TRUE(f.LogContains("newLocation[" + std::to_string(picker->id) + "]", LogLevel::Error));
        }
    }
    ASSERT_TRUE(missed);
    // The hallway picks stay within the 16 that are there.
    for (int i = 0; i < 400; ++i) {
        picker->GetNewTargetHallway();
        EXPECT_EQ(picker->transform().position(),
                  picker->newLocation[static_cast<size_t>(picker->id)]->position());
    }
}

TEST(Picker, DefaultsToTwentyNineSlots) {
    vtest::Fixture f;
    auto* picker = f.Create("Marker")->AddComponent<AILocationSelectorScript>();
    EXPECT_EQ(picker->newLocation.size(), 29u);
    picker->QuarterExclusive(); // all empty: logged, nothing moves
    EXPECT_EQ(picker->transform().position(), Vector3(0, 0, 0));
    EXPECT_EQ(f.CountLog(LogLevel::Error), 1);
}

} // namespace
