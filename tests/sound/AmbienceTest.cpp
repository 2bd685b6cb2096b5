/*
 * Calls the ambience script's PlayAudio by hand, many times over, and checks how often a sound
 * starts, which one it is and where it plays from. Each clip has its own loudness, so the level
 * read from the source tells which clip was drawn. That level describes the last frame, so a Step
 * must come between a start and a reading. Tests that count or compare draws seed Random first,
 * which makes their results repeatable.
 */
#include "SoundRig.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "src/audio/AmbienceScript.h"

#include <gtest/gtest.h>

#include <map>

using namespace engine;
using soundtest::Level;
using soundtest::Tone;

namespace {

struct AmbienceRig {
    vtest::Fixture f{soundtest::EvenFrames()};
    AmbienceScript* ambience = nullptr;
    AudioSource* source = nullptr;
    Transform* spot = nullptr;
    explicit AmbienceRig(const std::vector<float>& levels) {
        GameObject* go = f.Create("Ambience");
        source = go->AddComponent<AudioSource>();
        // Otherwise the source could be playing without any call to PlayAudio, and isPlaying()
        // would prove nothing.
        source->playOnAwake = false;
        ambience = go->AddComponent<AmbienceScript>();
        ambience->audioDevice = source;
        for (size_t i = 0; i < levels.size(); ++i)
            ambience->sounds.push_back(Tone("amb" + std::to_string(i), levels[i], 2.0));
        GameObject* s = f.Create("AmbienceSpot");
        s->transform().SetPosition({12, 0, -7});
        spot = &s->transform();
        ambience->aiLocation = spot;
        f.Step();
    }
    /// Calls PlayAudio until a sound starts; returns the calls it took.
    int CallsUntilPlayed(int limit = 100000) {
        // At 1 chance in 98 a run of 100000 misses is practically impossible, so -1 means that
        // PlayAudio cannot start a sound. The source must be silent beforehand: with a sound still
        // playing this returns 1 at once.
        for (int n = 1; n <= limit; ++n) {
            ambience->PlayAudio();
            if (source->isPlaying()) return n;
        }
        return -1;
    }
};

TEST(Ambience, PlaysOnceInNinetyEightChances) {
    AmbienceRig r({0.1f});
    Random::Seed(98);
    // 196000 calls should give about 2000 starts with a standard deviation near 44, so the 8 %
    // margin of 160 is over three deviations wide.
    const int calls = 98 * 2000;
    int played = 0;
    for (int i = 0; i < calls; ++i) {
        r.ambience->PlayAudio();
        if (r.source->isPlaying()) {
            ++played;
            // A sound left playing would block the following draws and spoil the count.
            r.source->Stop();
        }
    }
    EXPECT_NEAR(played, 2000, 2000 * 0.08);
}

TEST(Ambience, MovesToItsLocationBeforeItPlays) {
    AmbienceRig r({0.1f});
    EXPECT_NE(r.ambience->transform().position(), r.spot->position());
    ASSERT_GT(r.CallsUntilPlayed(), 0);
    EXPECT_EQ(r.ambience->transform().position(), r.spot->position());
}

TEST(Ambience, NeverStartsOverASoundStillPlaying) {
    AmbienceRig r({0.1f, 0.2f, 0.3f});
    Random::Seed(7);
    ASSERT_GT(r.CallsUntilPlayed(), 0);
    r.f.Step();
    const float first = Level(*r.source);
    ASSERT_GT(first, 0.0f);
    // Far more than enough calls for several winning draws while the first sound lasts 2 s.
    r.spot->SetPosition({-30, 0, 30});
    // About 51 of these calls would win the draw. The spot has been moved first, so even a win
    // that only moved the object would show.
    for (int i = 0; i < 5000; ++i) r.ambience->PlayAudio();
    r.f.Step();
    EXPECT_NEAR(Level(*r.source), first, 1e-4f) << "no second sound mixed in";
    EXPECT_NE(r.ambience->transform().position(), r.spot->position()) << "nor moved for one";
}

TEST(Ambience, ASingleSoundIsAlwaysTheOnePlayed) {
    AmbienceRig r({0.25f});
    Random::Seed(3);
    for (int k = 0; k < 40; ++k) {
        ASSERT_GT(r.CallsUntilPlayed(), 0);
        r.f.Step();
        EXPECT_NEAR(Level(*r.source), 0.25f, 1e-4f);
        r.source->Stop();
    }
}

TEST(Ambience, TheFirstAndLastSoundsComeHalfAsOften) {
    const std::vector<float> levels{0.1f, 0.2f, 0.3f, 0.4f};
    AmbienceRig r(levels);
    Random::Seed(11);
    std::map<int, int> counts;
    const int plays = 1200;
    for (int k = 0; k < plays; ++k) {
        ASSERT_GT(r.CallsUntilPlayed(), 0);
        r.f.Step();
        // Turns loudness back into an index: 0.3 gives 3, then 2. Rounding keeps a reading of
        // 0.2999 from landing on the clip below.
        const int which = static_cast<int>(std::lround(Level(*r.source) * 10)) - 1;
        ++counts[which];
        r.source->Stop();
    }
    // Over [0, 3]: the ends 1/6 each, the inner two 1/3 each.
    EXPECT_NEAR(counts[0], plays / 6.0, plays * 0.04);
    // The inner clips should come 400 times, give or take 60, and the end ones 200, give or take
    // 48. An even draw would give 300 each, which is outside both ranges.
    EXPECT_NEAR(counts[1], plays / 3.0, plays * 0.05);
    EXPECT_NEAR(counts[2], plays / 3.0, plays * 0.05);
    EXPECT_NEAR(counts[3], plays / 6.0, plays * 0.04);
}

TEST(Ambience, NoSoundsLogsAndStaysSilent) {
    AmbienceRig r({});
    Random::Seed(5);
    // About 20 winning draws, so the empty list is met even if it is looked at only after a win.
    for (int i = 0; i < 2000; ++i) r.ambience->PlayAudio();
    EXPECT_FALSE(r.source->isPlaying());
    EXPECT_TRUE(r.f.LogContains("hiç ses yok", LogLevel::Warning));
}

} // namespace
