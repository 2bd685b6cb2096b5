/*
 * Checks two sprite controllers against a clock that moves in fixed frames: one loops its sprites,
 * the other plays them once, logs a message and holds the last. A rig builds the scene and sets up
 * the controller between BeginBuild and EndBuild; the tests then step to chosen moments and
 * compare the renderer's sprite pointer with the rig's own list. Where a test keeps a `now`, it is
 * a local count of elapsed time, right only while the stepping goes through StepTo.
 */
#include "Fixture.h"

#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "src/characters/MorvoKosmaAnimasyonController.h"
#include "src/characters/SelamAnimasyonController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace engine;

namespace {

// Each sprite is a separate object, so comparing pointers tells exactly which frame is shown. With
// n = 0 the list is empty.
std::vector<std::shared_ptr<Sprite>> Sprites(int n) {
    std::vector<std::shared_ptr<Sprite>> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(std::make_shared<Sprite>());
        out.back()->name = "frame" + std::to_string(i);
    }
    return out;
}

/// Frames of 0.05 s: every frame time used below is a whole number of them.
vtest::FixtureOptions Frames20() {
    vtest::FixtureOptions o;
    o.frameTime = 0.05;
    return o;
}

/// Steps to the middle of the next `seconds` interval, so a frame boundary never decides a check.
void StepTo(vtest::Fixture& f, double& now, double t) {
    // The 1e-9 absorbs the rounding left by repeatedly adding 0.05, which could otherwise cost one
    // extra frame. A target of 0.125 stops at 0.15; a target already passed steps nothing.
    while (now + 1e-9 < t) {
        f.Step();
        now += f.frameTime();
    }
}

struct RunRig {
    vtest::Fixture f{Frames20()};
    GameObject* go = nullptr;
    SpriteRenderer* sr = nullptr;
    MorvoKosmaAnimasyonController* anim = nullptr;
    std::vector<std::shared_ptr<Sprite>> frames = Sprites(3);
    explicit RunRig(bool withRenderer = true) {
        f.engine().BeginBuild();
        go = f.Create("Morvo");
        if (withRenderer) sr = go->AddComponent<SpriteRenderer>();
        anim = go->AddComponent<MorvoKosmaAnimasyonController>();
        // Set before EndBuild, because the first test expects sprite 0 without a single step. The
        // rig's own list stays whole when a test later shortens the controller's.
        anim->animasyonSpriteLeri = frames;
        f.engine().EndBuild();
    }
};

TEST(RunningLoop, ShowsEachSpriteForItsStepAndWrapsAround) {
    RunRig r;
    EXPECT_EQ(r.anim->sr.get(), r.sr);
    EXPECT_EQ(r.sr->sprite, r.frames[0]) << "sprite 0 as soon as it is enabled";
    double now = 0;
    for (int k = 0; k < 8; ++k) {
        // Samples the middle of each 0.25 s step. Step 3 is checked from 0.875 s on and expects 3
        // % 3 = 0, the first wrap.
        StepTo(r.f, now, 0.25 * k + 0.125);
        EXPECT_EQ(r.sr->sprite, r.frames[static_cast<size_t>(k % 3)]) << "step " << k;
    }
}

TEST(RunningLoop, DisablingStopsItAndEnablingStartsOver) {
    RunRig r;
    double now = 0;
    StepTo(r.f, now, 0.375);
    ASSERT_EQ(r.sr->sprite, r.frames[1]);
    r.anim->SetEnabled(false);
    StepTo(r.f, now, 2.0);
    EXPECT_EQ(r.sr->sprite, r.frames[1]) << "held while disabled";
    r.anim->SetEnabled(true);
    EXPECT_EQ(r.sr->sprite, r.frames[0]);
    // 0.375 s after enabling again, so sprite 1 shows that the count began anew at 2.0 s.
    StepTo(r.f, now, 2.375);
    EXPECT_EQ(r.sr->sprite, r.frames[1]);
}

TEST(RunningLoop, RunsOnGameTime) {
    RunRig r;
    Time::timeScale = 0;
    // 40 frames of 0.05 s make 2 s, or eight sprite steps. A loop that ignored the time scale
    // would be on sprite 1 or 2 by then, not back on 0.
    r.f.Step(40);
    // The scale is static and outlives the rig, so it is put back before the test ends.
    Time::timeScale = 1;
    EXPECT_EQ(r.sr->sprite, r.frames[0]);
}

TEST(RunningLoop, FollowsTheListAsItChanges) {
    RunRig r;
    double now = 0;
    StepTo(r.f, now, 0.375);
    r.anim->animasyonSpriteLeri.resize(1); // index 2 would be past the end; it wraps to 0
    StepTo(r.f, now, 0.625);
    EXPECT_EQ(r.sr->sprite, r.frames[0]);
    // An empty list leaves no index to wrap to; the sprite already on the renderer has to stay.
    r.anim->animasyonSpriteLeri.clear();
    StepTo(r.f, now, 1.5);
    EXPECT_EQ(r.sr->sprite, r.frames[0]);
}

TEST(RunningLoop, WithoutARendererItLogsInTurkishAndDoesNothing) {
    RunRig r(false);
    EXPECT_TRUE(r.f.LogContains("SpriteRenderer yok", LogLevel::Error));
    r.f.Step(20); // nothing to animate, nothing breaks
    EXPECT_FALSE(r.anim->sr);
}

// The one-shot counterpart of RunRig. `own` stays null without a renderer, and `frames` may hold
// null slots.
struct GreetRig {
    vtest::Fixture f{Frames20()};
    GameObject* go = nullptr;
    SpriteRenderer* own = nullptr;
    SelamAnimasyonController* greet = nullptr;
    std::vector<std::shared_ptr<Sprite>> frames;
    explicit GreetRig(std::vector<std::shared_ptr<Sprite>> sprites, bool withRenderer = true,
                      float total = 1.5f)
        : frames(std::move(sprites)) {
        f.engine().BeginBuild();
        go = f.Create("Selam");
        if (withRenderer) own = go->AddComponent<SpriteRenderer>();
        greet = go->AddComponent<SelamAnimasyonController>();
        greet->selamSprites = frames;
        greet->toplamSure = total;
        f.engine().EndBuild();
    }
};

// The 1.2 s test expects this same text, so the 1.5 in it is fixed wording, not the measured
// length.
constexpr const char* kDone = "Kral, 1.5 saniyelik animasyon bitti ve durdu!";

TEST(Greeting, PlaysFiveSpritesOnceOverOneAndAHalfSecondsAndHoldsTheLast) {
    GreetRig r(Sprites(5));
    EXPECT_EQ(r.greet->hedefSpriteRenderer.get(), r.own) << "its own renderer when unset";
    double now = 0;
    for (int k = 0; k < 5; ++k) {
        // 1.5 s over five sprites gives 0.3 s each. The last sample falls at 1.35 s, still before
        // the end, so the message must not have appeared yet.
        StepTo(r.f, now, 0.3 * k + 0.15);
        EXPECT_EQ(r.own->sprite, r.frames[static_cast<size_t>(k)]) << "sprite " << k;
        EXPECT_FALSE(r.f.LogContains(kDone));
    }
    StepTo(r.f, now, 1.6);
    EXPECT_TRUE(r.f.LogContains(kDone, LogLevel::Info));
    StepTo(r.f, now, 4.0);
    EXPECT_EQ(r.own->sprite, r.frames[4]);
}

TEST(Greeting, AnEmptySlotKeepsThePreviousSpriteForItsTime) {
    auto sprites = Sprites(6);
    sprites[2] = nullptr;
    GreetRig r(sprites, true, 1.2f); // six slots of 0.2 s
    double now = 0;
    // Slot 2 runs from 0.4 to 0.6 s. The null sprite still uses up its 0.2 s, which is why sprite
    // 3 is expected only at 0.7 s.
    StepTo(r.f, now, 0.5); // in the empty slot's time
    EXPECT_EQ(r.own->sprite, sprites[1]);
    StepTo(r.f, now, 0.7);
    EXPECT_EQ(r.own->sprite, sprites[3]);
    StepTo(r.f, now, 1.3);
    EXPECT_EQ(r.own->sprite, sprites[5]);
    EXPECT_TRUE(r.f.LogContains(kDone));
}

TEST(Greeting, AGivenTargetRendererIsUsed) {
    vtest::Fixture f{Frames20()};
    f.engine().BeginBuild();
    GameObject* target = f.Create("Face");
    auto* face = target->AddComponent<SpriteRenderer>();
    GameObject* go = f.Create("Selam");
    auto* own = go->AddComponent<SpriteRenderer>();
    auto* greet = go->AddComponent<SelamAnimasyonController>();
    // Assigned before EndBuild, so the controller finds a target already set and does not fall
    // back to its own renderer.
    greet->hedefSpriteRenderer = face;
    auto frames = Sprites(5);
    greet->selamSprites = frames;
    f.engine().EndBuild();
    f.Step();
    EXPECT_EQ(face->sprite, frames[0]);
    EXPECT_FALSE(own->sprite);
}

TEST(Greeting, TooFewSpritesOrNoRendererPlayNothing) {
    // Four is one short of the five that play in the other tests. 60 frames are 3 s, twice the
    // full length, so a late start would show too.
    for (int n : {0, 4}) {
        GreetRig r(Sprites(n));
        r.f.Step(60);
        EXPECT_FALSE(r.own->sprite) << n;
        EXPECT_FALSE(r.f.LogContains(kDone)) << n;
    }
    GreetRig r(Sprites(5), false);
    r.f.Step(60);
    EXPECT_FALSE(r.f.LogContains(kDone));
}

TEST(Greeting, DisablingStopsItAndEnablingPlaysItAgain) {
    GreetRig r(Sprites(5));
    double now = 0;
    StepTo(r.f, now, 0.45);
    r.greet->SetEnabled(false);
    StepTo(r.f, now, 3.0);
    EXPECT_EQ(r.own->sprite, r.frames[1]);
    EXPECT_FALSE(r.f.LogContains(kDone));
    r.greet->SetEnabled(true);
    EXPECT_EQ(r.own->sprite, r.frames[0]);
    // 1.6 s after enabling at 3.0 s, just past a complete new run of 1.5 s.
    StepTo(r.f, now, 4.6);
    EXPECT_TRUE(r.f.LogContains(kDone));
}

} // namespace
