/*
 * Checks the teacher's own rhythm and set-up: how anger sets the wait between steps, what Start
 * takes over or adds, which look the style picks, how ActivateNull restarts the chase and how the
 * light pulses. Tests set fields on the rig first and then call Begin, whose single frame runs
 * Start and already counts the timer down once. Steps are recognised from outside by timeToMove
 * rising between two frames. The wall stays up throughout, so sight does not disturb the
 * destinations compared.
 */
#include "TeacherRig.h"

#include "engine/app/Prefs.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/Light.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using chartest::TeacherRig;

namespace {

// Frames of the fixture's step time run by each test's loops.
constexpr double kDt = 1.0 / 60.0;

/// Times (seconds since the first frame) at which the teacher renewed its step timer.
std::vector<double> StepTimes(TeacherRig& r, double seconds) {
    std::vector<double> at;
    // A countdown can only fall, so a higher value after a frame means it was renewed in that
    // frame; the times are therefore exact to one frame.
    float before = r.morvo->timeToMove;
    const int frames = static_cast<int>(seconds / kDt);
    for (int i = 0; i < frames; ++i) {
        r.f.Step();
        if (r.morvo->timeToMove > before) at.push_back(Time::time());
        before = r.morvo->timeToMove;
    }
    return at;
}

TEST(Teacher, AngerRuleTable) {
    struct Row {
        float anger, wait;
    };
    // The rows fit wait = 6.667 / (anger + 2.222): anger 2 gives 6.667 / 4.222 = 1.579. The wait
    // shrinks with anger but does not reach zero.
    const Row rows[] = {{0.5f, 2.449f}, {1, 2.069f}, {2, 1.579f},  {3, 1.277f}, {4, 1.071f},
                        {5, 0.923f},    {8, 0.652f}, {10, 0.545f}, {16, 0.366f}};
    for (const Row& row : rows) {
        // GetAngry adds to the anger already there, so each row needs a fresh teacher.
        TeacherRig r;
        r.morvo->GetAngry(row.anger);
        EXPECT_FLOAT_EQ(r.morvo->morvoAnger, row.anger);
        EXPECT_NEAR(r.morvo->morvoWait, row.wait, 5e-4f) << "anger " << row.anger;
    }
}

TEST(Teacher, AngerNeverFallsBelowHalfAndCalmingLengthensTheWait) {
    TeacherRig r;
    EXPECT_FLOAT_EQ(r.morvo->morvoWait, 0.2f) << "before any anger";
    // The amount is added first and the sum is then held at 0.5 or more: 0.1 becomes 0.5, then
    // 3.5, 2.5, and 2.5 - 10 ends at 0.5 again. The wait follows the held value, not the raw sum.
    r.morvo->GetAngry(0.1f);
    EXPECT_FLOAT_EQ(r.morvo->morvoAnger, 0.5f);
    r.morvo->GetAngry(3);
    EXPECT_FLOAT_EQ(r.morvo->morvoAnger, 3.5f);
    r.morvo->GetAngry(-1);
    EXPECT_FLOAT_EQ(r.morvo->morvoAnger, 2.5f);
    r.morvo->GetAngry(-10);
    EXPECT_FLOAT_EQ(r.morvo->morvoAnger, 0.5f);
    EXPECT_NEAR(r.morvo->morvoWait, 2.449f, 5e-4f);
}

TEST(Teacher, StepsEveryFifthOfASecondBeforeAngerAndByTheWaitAfter) {
    TeacherRig r;
    r.Begin();
    std::vector<double> steps = StepTimes(r, 2.0);
    ASSERT_GE(steps.size(), 8u);
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GE(steps[i] - steps[i - 1], 0.2 - 1e-6);
        // Steps fall on frames, so a wait may overrun by up to two of them but must not come
        // short.
        EXPECT_LE(steps[i] - steps[i - 1], 0.2 + 2 * kDt + 1e-6);
    }
    // The first anger lengthens the wait; the step already counting down still runs out first.
    r.morvo->GetAngry(0.5f);
    steps = StepTimes(r, 10.0);
    ASSERT_GE(steps.size(), 4u);
    // The first step recorded ends the old 0.2 s countdown. With the new wait the steps come at
    // roughly 0.2, 2.65, 5.1 and 7.55 s, and the gaps are checked from the second one on.
    for (size_t i = 2; i < steps.size(); ++i) {
        EXPECT_GE(steps[i] - steps[i - 1], 2.449 - 1e-3);
        EXPECT_LE(steps[i] - steps[i - 1], 2.449 + 2 * kDt);
    }
}

TEST(Teacher, AStepRenewsTheDestinationOnlyAtTheStep) {
    TeacherRig r;
    r.morvo->GetAngry(0.5f);
    r.Begin();
    float before = r.morvo->timeToMove;
    int steps = 0;
    for (int i = 0; i < 600; ++i) {
        // The player keeps moving behind the wall; the teacher only learns where at a step.
        r.playerGo->transform().SetPosition({static_cast<float>(i) * 0.01f, 0, 10});
        // Read before the frame runs, so that a frame without a step can be shown to leave the
        // destination alone although the player has moved.
        const Vector3 last = r.destination();
        r.f.Step();
        const bool stepped = r.morvo->timeToMove > before;
        before = r.morvo->timeToMove;
        if (stepped) {
            ++steps;
            EXPECT_EQ(r.destination(), r.playerPos());
        } else {
            EXPECT_EQ(r.destination(), last) << "frame " << i;
        }
    }
    // In 10 s the player gets no further than x = 6, still behind a wall that reaches to x = 20,
    // so sight never re-aims the teacher.
    EXPECT_GE(steps, 4);
}

TEST(Teacher, StartTakesItsOwnPartsFindsThePlayerAndSetsTheAgent) {
    for (float speed : {7.0f, 0.0f, -3.0f}) {
        TeacherRig r;
        // The agent begins disabled and stopped, so the checks below show that Start itself
        // switches it on and releases it.
        r.agent->SetEnabled(false);
        r.agent->SetIsStopped(true);
        r.morvo->speed = speed;
        r.morvo->baseTime = 0.75f;
        r.Begin();
        EXPECT_EQ(r.morvo->morvoAudio.get(), r.audio);
        EXPECT_EQ(r.morvo->agent.get(), r.agent);
        EXPECT_EQ(r.morvo->morvoRenderer.get(), r.sprite);
        EXPECT_EQ(r.morvo->player.get(), &r.playerGo->transform());
        EXPECT_TRUE(r.agent->enabled());
        EXPECT_FALSE(r.agent->isStopped());
        // A speed of 7 is used as it is; 0 and -3 are not above zero and fall back to 15.
        EXPECT_FLOAT_EQ(r.agent->speed, speed > 0 ? speed : 15.0f);
        // The frame that runs Start also counts down: 0.75 - 1/60 = 0.7333.
        EXPECT_NEAR(r.morvo->timeToMove, 0.75f - static_cast<float>(kDt), 1e-5f) << "from baseTime";
    }
}

TEST(Teacher, TheSpriteRendererMayBeOnAChild) {
    TeacherRig r;
    Destroy(r.sprite); // no longer counted, though it goes only at the end of the frame
    // With no live renderer on the teacher's own object, Start has to find the one on this child.
    GameObject* child = r.f.Create("Body", &r.morvoGo->transform());
    auto* body = child->AddComponent<SpriteRenderer>();
    r.Begin();
    EXPECT_EQ(r.morvo->morvoRenderer.get(), body);
}

struct LookCase {
    const char* style; // "" for no controller
    int nullDefeated;
    bool scream, nullShown, ownSpriteShown, balloon, animatorOn;
};

TEST(Teacher, StyleAndNullDecideTheLook) {
    // Any style but glitch screams in a loop and keeps the usual sprite. Glitch is silent: with
    // NullDefeated 0 the Null figure replaces the teacher's sprite, and from 1 up the teacher
    // shows itself as the balloon with its animator off.
    const LookCase cases[] = {
        {"", 0, true, false, true, false, true},        {"normal", 0, true, false, true, false, true},
        {"glitch", 0, false, true, false, false, true}, {"glitch", 1, false, false, true, true, false},
        {"glitch", 4, false, false, true, true, false},
    };
    for (const LookCase& c : cases) {
        TeacherRig r(c.style);
        Prefs::SetInt("NullDefeated", c.nullDefeated);
        auto* animator = r.morvoGo->AddComponent<Animator>();
        GameObject* null = r.f.Create("Null");
        // Hidden beforehand, so that finding it active means Start showed it.
        null->SetActive(false);
        auto balloon = std::make_shared<Sprite>();
        // Two separate sprite objects, so comparing pointers tells which one the renderer holds.
        auto usual = std::make_shared<Sprite>();
        r.sprite->sprite = usual;
        r.morvo->Nsprite = null;
        r.morvo->morvoAnimator = animator;
        r.morvo->morvoloonSprite = balloon;
        r.morvo->screamSound = chartest::Clip("scream", 3);
        r.Begin();
        const std::string what = std::string(c.style) + " NullDefeated " + std::to_string(c.nullDefeated);
        EXPECT_EQ(r.audio->isPlaying(), c.scream) << what;
        if (c.scream) {
            EXPECT_TRUE(r.audio->loop);
            EXPECT_EQ(r.audio->clip, r.morvo->screamSound);
        }
        EXPECT_EQ(null->activeSelf(), c.nullShown) << what;
        EXPECT_EQ(r.sprite->enabled(), c.ownSpriteShown) << what;
        EXPECT_EQ(r.sprite->sprite, c.balloon ? balloon : usual) << what;
        EXPECT_EQ(animator->enabled(), c.animatorOn) << what;
    }
}

TEST(Teacher, GlitchLooksSkipWhatIsNotSet) {
    TeacherRig r("glitch");
    Prefs::SetInt("NullDefeated", 1);
    // The clip is set on purpose: silence then comes from the style and not from a missing sound.
    r.morvo->screamSound = chartest::Clip("scream", 3);
    r.Begin(); // no animator, no balloon, no Null figure: nothing to do, nothing breaks
    EXPECT_FALSE(r.audio->isPlaying());
    EXPECT_TRUE(r.sprite->enabled());
    EXPECT_FALSE(r.sprite->sprite);
}

TEST(Teacher, ActivateNullStepsTheVeryNextFrame) {
    for (float speed : {9.0f, 0.0f}) {
        TeacherRig r;
        r.morvo->GetAngry(1);
        r.morvo->baseTime = 40;
        r.morvo->speed = speed;
        r.Begin();
        // Stop, speed and priority are all put wrong after Start, so each check below proves that
        // ActivateNull restored it.
        r.agent->SetIsStopped(true);
        r.agent->speed = 1;
        r.morvo->currentPriority = 8;
        // Drops the start-up lines, so the message found later comes from the call.
        r.f.ClearLog();
        r.morvo->ActivateNull();
        EXPECT_FALSE(r.agent->isStopped());
        EXPECT_FLOAT_EQ(r.agent->speed, speed > 0 ? speed : 15.0f);
        EXPECT_FLOAT_EQ(r.morvo->currentPriority, 0.0f);
        EXPECT_EQ(r.destination(), r.playerPos());
        EXPECT_TRUE(r.f.LogContains(">>> Null Aktifleşti! <<<", LogLevel::Info));
        // ActivateNull has already aimed at the old spot; moving the player now means that only a
        // step in the next frame can produce (3, 0, 12).
        r.playerGo->transform().SetPosition({3, 0, 12});
        r.f.Step();
        EXPECT_FLOAT_EQ(r.morvo->timeToMove, r.morvo->morvoWait) << "a step, whatever was left of 40 s";
        EXPECT_EQ(r.destination(), Vector3(3, 0, 12));
    }
}

TEST(Teacher, TheLightPulsesAroundThreeAndAHalf) {
    // Own light missing (added), own light set up otherwise (taken and reset), a light elsewhere.
    for (int which = 0; which < 3; ++which) {
        TeacherRig r;
        Light* given = nullptr;
        if (which == 1) given = r.morvoGo->AddComponent<Light>();
        if (which == 2) {
            given = r.f.Create("Lamp", &r.morvoGo->transform())->AddComponent<Light>();
            r.morvo->morvoLight = given;
        }
        if (given) {
            // Type, colour and enabled state are all set differently from what is expected, so
            // Start has to overwrite them on a light it takes over.
            given->type = LightType::Directional;
            given->color = Color(1, 0, 0, 1);
            given->SetEnabled(false);
        }
        r.Begin();
        Light* light = r.morvo->morvoLight.get();
        ASSERT_TRUE(light);
        if (given) {
            EXPECT_EQ(light, given);
        }
        EXPECT_EQ(light->type, LightType::Point);
        EXPECT_EQ(light->color, Color(1, 1, 1, 1));
        EXPECT_FLOAT_EQ(light->range, 16.0f);
        EXPECT_TRUE(light->enabled());
        float lo = 10, hi = 0;
        // Counting starts at 1 because Begin has already run one frame. At i = 15 the time is 0.25
        // s and the light 3.5 + 0.7 * sin(1.5) = 4.198. One pulse lasts about 63 frames, so 150
        // frames pass both extremes, 2.8 and 4.2.
        for (int i = 1; i <= 150; ++i) {
            const float expected = 3.5f + 0.7f * std::sin(6.0f * static_cast<float>(i * kDt));
            EXPECT_NEAR(light->intensity, expected, 2e-3f) << "frame " << i;
            lo = std::min(lo, light->intensity);
            hi = std::max(hi, light->intensity);
            r.f.Step();
        }
        EXPECT_NEAR(lo, 2.8f, 0.01f);
        EXPECT_NEAR(hi, 4.2f, 0.01f);
    }
}

TEST(Teacher, TheLightHoldsWhilePaused) {
    TeacherRig r;
    r.Begin();
    r.f.Step(10);
    const float held = r.morvo->morvoLight->intensity;
    const float timer = r.morvo->timeToMove;
    Time::timeScale = 0;
    // Had time gone on, these 30 frames would have moved the pulse by 3 radians, from about 4.12
    // to 2.93.
    r.f.Step(30);
    Time::timeScale = 1;
    EXPECT_FLOAT_EQ(r.morvo->morvoLight->intensity, held);
    EXPECT_FLOAT_EQ(r.morvo->timeToMove, timer);
}

TEST(Teacher, WithoutPlayerOrAgentStepsOnlyResetTheTimer) {
    vtest::Fixture f;
    GameObject* go = f.Create("Morvo");
    auto* morvo = go->AddComponent<MorvoScript>();
    // Half a second is longer than two waits of 0.2 s, so the timer must keep renewing itself with
    // nobody to aim at.
    f.Step(30); // no player, no agent, no audio: a light is all it adds
    EXPECT_FALSE(morvo->player);
    EXPECT_TRUE(morvo->morvoLight);
    EXPECT_LE(morvo->timeToMove, 0.2f);
    EXPECT_GT(morvo->timeToMove, 0.0f);
    morvo->TargetPlayer();
    // With no agent there is nowhere to send it, yet the priority is still taken.
    morvo->Hear({1, 2, 3}, 4);
    EXPECT_FLOAT_EQ(morvo->currentPriority, 4.0f);
    morvo->ActivateAntiHearing(2);
    EXPECT_TRUE(morvo->antiHearing);
    EXPECT_FLOAT_EQ(morvo->currentPriority, 0.0f) << "a wander resets the priority even without a picker";
    morvo->ActivateNull();
    // 200 frames are 3.3 s, past the 2 s of deafness, so the deaf timer runs without the other
    // parts too.
    f.Step(200);
    EXPECT_FALSE(morvo->antiHearing);
}

} // namespace
