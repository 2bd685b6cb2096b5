/*
 * Joins the player to a game controller and checks what each makes the other do: movement locks
 * the mouse again, and a catch stops the controller's sound and may play a laugh. The rig links
 * the two scripts in both directions before the first step, and the random stream is seeded just
 * before a catch so that the laugh is predictable.
 */
#include "PlayerRig.h"

#include "engine/app/Prefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "src/game/CursorControllerScript.h"
#include "src/game/GameControllerScript.h"

#include <gtest/gtest.h>

using namespace engine;
using ptest::PlayerRig;

namespace {

struct ControllerRig {
    PlayerRig r;
    GameControllerScript* gc;
    AudioSource* device;
    // One second of samples at 44100 per second, so the laugh is still sounding when it is checked
    // right after the catch.
    std::shared_ptr<AudioClip> laugh =
        AudioClip::Create("aud_NULLhaha", std::vector<float>(44100, 0.1f), 1, 44100);
    std::shared_ptr<AudioClip> hum = AudioClip::Create("hum", std::vector<float>(44100, 0.1f), 1, 44100);
    // Members are built in order of declaration, so r has made the player before this body links
    // it to the controller.
    explicit ControllerRig(vtest::Fixture& f) : r(f) {
        f.engine().BeginBuild();
        GameObject* go = f.Create("GameController");
        device = go->AddComponent<AudioSource>();
        device->playOnAwake = false;
        gc = go->AddComponent<GameControllerScript>();
        gc->cursorController = go->AddComponent<CursorControllerScript>();
        gc->player = r.ps;
        gc->aud_NULLhaha = laugh;
        r.ps->gc = gc;
        f.engine().EndBuild();
        f.Step(1);
    }
    // Brings the teacher onto the player; the draw for the laugh is the first of the stream then.
    void Catch(vtest::Fixture& f, uint32_t seed) {
        GameObject* morvo = f.Create("Morvo");
        morvo->transform().SetPosition(r.pos() + Vector3(0, 0, 4));
        auto* box = morvo->AddComponent<BoxCollider>();
        box->isTrigger = true;
        Random::Seed(seed);
        for (int i = 0; i < 40 && !r.ps->gameOver; ++i) {
            morvo->transform().Translate({0, 0, -0.25f});
            f.Step(1);
        }
    }
};

// A seed whose first draw over [0, 99) is (or is not) 3 or less.
uint32_t SeedWithRoll(bool low) {
    // Tries seeds in turn until the first draw falls on the wanted side. The search uses up the
    // random stream, so the caller has to seed again with the result, as Catch does.
    for (uint32_t s = 1; s < 100000; ++s) {
        Random::Seed(s);
        if ((Random::Range(0, 99) <= 3) == low) return s;
    }
    return 0;
}

TEST(PlayerAndController, MovingRelocksTheCursor) {
    vtest::Fixture f;
    ControllerRig c(f);
    EXPECT_TRUE(c.gc->mouseLocked);
    c.gc->UnlockMouse();
    f.Step(5);
    EXPECT_FALSE(c.gc->mouseLocked) << "standing still leaves it free";
    f.input().SetAxis("Forward", 1);
    f.Step(2);
    EXPECT_TRUE(c.gc->mouseLocked);
}

TEST(PlayerAndController, CatchStopsTheControllersSoundAndTheRareLaughNeedsGlitchAndNoNullWin) {
    struct Case {
        bool lowRoll;
        const char* style;
        int nullDefeated;
        bool laughs;
    };
    const Case cases[] = {
        {true, "glitch", 0, true},
        {false, "glitch", 0, false},
        {true, "normal", 0, false},
        {true, "glitch", 1, false},
    };
    for (const Case& k : cases) {
        vtest::Fixture f;
        Prefs::SetInt("NullDefeated", k.nullDefeated);
        ControllerRig c(f);
        c.gc->style = k.style;
        c.device->clip = c.hum;
        c.device->loop = true;
        c.device->Play();
        ASSERT_TRUE(c.device->isPlaying());
        c.Catch(f, SeedWithRoll(k.lowRoll));
        ASSERT_TRUE(c.r.ps->gameOver);
        // The hum is stopped in each row, so a device that still plays can only be playing the
        // laugh.
        EXPECT_EQ(c.device->isPlaying(), k.laughs) << k.style << " roll low " << k.lowRoll;
        EXPECT_FLOAT_EQ(c.device->time(), 0.0f) << "the looping clip was stopped";
        // The time scale is global and would otherwise carry over from the catch into the next
        // row.
        Time::timeScale = 1;
    }
}

} // namespace
