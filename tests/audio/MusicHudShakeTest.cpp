/*
 * Tests MusicHudShake, which plays a track and jolts HUD elements on its loud frames, together
 * with the loudness threshold it has in common with CameraRhythmZoom. HudRig lays out elements
 * with a known position and scale, and AtRest compares them with that layout. Three notebooks on
 * the controller start the track; the tests then step again before they look for movement, because
 * the starting frame is not yet relied on to shake. Loudness, style, time scale and the comfort
 * preference are then varied to see whether the elements jump, glide back or stand still.
 */
#include "MusicRig.h"

#include "engine/app/Prefs.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "src/audio/CameraRhythmZoom.h"
#include "src/audio/MusicHudShake.h"
#include "src/common/Modes.h"
#include "src/common/PrefKeys.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using musictest::MusicScene;
using musictest::Tone;

namespace {

// Not the origin, so an element sent to zero instead of its recorded place fails the checks.
const Vector2 kRest{100, 50};

struct HudRig : MusicScene {
    MusicHudShake* shake = nullptr;
    AudioSource* source = nullptr;
    std::vector<RectTransform*> huds;
    /// `slots`: true for an element, false for an empty entry of the list.
    explicit HudRig(float level, std::vector<bool> slots = {true}) {
        // Filled while inactive, so that it wakes with its list set, as a scene's objects do.
        GameObject* go = f.Create("Rhythm");
        go->SetActive(false);
        source = go->AddComponent<AudioSource>();
        source->playOnAwake = false;
        GameObject* canvas = f.Create("HUD");
        shake = go->AddComponent<MusicHudShake>();
        shake->ritimMuzigi = Tone(level);
        for (size_t i = 0; i < slots.size(); ++i) {
            if (!slots[i]) {
                // An empty entry takes its place in both lists, so an index means the same element
                // in the component, in huds and in slots.
                shake->sallanacakHudler.emplace_back();
                huds.push_back(nullptr);
                continue;
            }
            auto* rt =
                f.Create("Hud" + std::to_string(i), &canvas->transform())->AddComponent<RectTransform>();
            // Elements stand 10 apart by index, so the one at index 2 rests at x = 120 and
            // mixed-up records show.
            rt->anchoredPosition = kRest + Vector2(float(i) * 10, 0);
            // Unequal axes tell growth by a factor from growth by an amount: 10 percent gives 1.1
            // and 2.2.
            rt->transform().SetLocalScale({1, 2, 1});
            shake->sallanacakHudler.emplace_back(rt);
            huds.push_back(rt);
        }
        go->SetActive(true);
        f.Step();
    }
    // Only for slots that were filled; an empty one holds a null pointer here.
    RectTransform& hud(size_t i = 0) { return *huds.at(i); }
    // Repeats the layout of the constructor, so the two must change together.
    bool AtRest(size_t i = 0) {
        return hud(i).anchoredPosition == kRest + Vector2(float(i) * 10, 0) &&
               hud(i).transform().localScale() == Vector3(1, 2, 1);
    }
};

} // namespace

// The one loudness rule of both effects, through each of them.
TEST(MusicBeat, OnlyLoudnessStrictlyAboveTheThresholdIsABeat) {
    struct Case {
        const char* what;
        float level;
        float threshold;
        bool beat;
    };
    // The levels and thresholds above zero that must compare equal are powers of two, which a
    // float holds exactly. The negative threshold shows that silence is no beat even where 0 is
    // greater than the threshold.
    const Case cases[] = {
        {"silent buffer", 0.0f, 0.15f, false},
        {"silent buffer under a negative threshold", 0.0f, -1.0f, false},
        {"equal to the threshold", 0.25f, 0.25f, false},
        {"above it", 0.25f, 0.125f, true},
        {"under it", 0.125f, 0.25f, false},
    };
    for (const Case& c : cases) {
        {
            // This scene lives in its own block so that it is gone before z is built: both set the
            // global time scale and render settings, and reset them when destroyed.
            HudRig r(c.level);
            r.shake->rhythmThreshold = c.threshold;
            r.gc->SetNotebooks(3);
            r.f.Step(3);
            ASSERT_TRUE(r.shake->MusicSource()->isPlaying()) << c.what;
            // Confirms the measured level first, so that a failure below points at the threshold
            // rule and not at the tone.
            ASSERT_FLOAT_EQ(musictest::Loudness(*r.shake->MusicSource()), c.level) << c.what;
            EXPECT_EQ(!r.AtRest(), c.beat) << c.what << ": HUD";
            if (c.beat) {
                EXPECT_EQ(r.hud().transform().localScale(), Vector3(1.1f, 2.2f, 1.1f)) << c.what;
                // The offset is checked only against its limit of 8 on each axis, while the scale
                // has an exact value.
                const Vector2 off = r.hud().anchoredPosition - kRest;
                EXPECT_LE(std::fabs(off.x), 8.0f) << c.what;
                EXPECT_LE(std::fabs(off.y), 8.0f) << c.what;
            }
        }
        MusicScene z;
        AudioSource* music = z.Speaker("Music", Tone(c.level));
        auto* zoom = music->gameObject().AddComponent<CameraRhythmZoom>();
        zoom->secilenStil = ZoomStili::NetVeSert;
        zoom->rhythmThreshold = c.threshold;
        z.f.Step();
        music->Play();
        z.f.Step(2);
        EXPECT_EQ(zoom->CurrentZoom(), c.beat ? 10.0f : 0.0f) << c.what << ": camera";
        EXPECT_NEAR(z.camera->fieldOfView, c.beat ? 50.0f : 60.0f, 1e-4f) << c.what << ": camera";
    }
}

TEST(MusicHudShake, SilentAndStillUntilTheThirdNotebook) {
    HudRig r(0.5f);
    EXPECT_TRUE(r.shake->MusicSource()->loop);
    EXPECT_EQ(r.shake->MusicSource()->clip, r.shake->ritimMuzigi);
    r.gc->SetNotebooks(2);
    r.f.Step(10);
    EXPECT_FALSE(r.shake->MusicSource()->isPlaying());
    EXPECT_FALSE(r.shake->HasTriggered());
    EXPECT_TRUE(r.AtRest());

    r.gc->SetNotebooks(3);
    r.f.Step();
    EXPECT_TRUE(r.shake->MusicSource()->isPlaying()) << "the track starts the same frame";
    EXPECT_TRUE(r.shake->HasTriggered());
    r.f.Step();
    EXPECT_FALSE(r.AtRest());
    r.gc->SetNotebooks(1);
    // 130 frames are about 4.3 s and the tone lasts 4 s, so this needs the loop as well as a
    // trigger that ignores the lower count.
    r.f.Step(130); // over four seconds: the one-way trigger keeps the track looping
    EXPECT_TRUE(r.shake->MusicSource()->isPlaying());
}

TEST(MusicHudShake, GlitchStyleStopsTheTrackAndNeverShakes) {
    HudRig r(0.5f);
    r.gc->SetNotebooks(3);
    r.f.Step(2);
    ASSERT_TRUE(r.shake->MusicSource()->isPlaying());
    r.gc->style = Styles::Glitch;
    r.f.Step();
    EXPECT_FALSE(r.shake->MusicSource()->isPlaying());
}

TEST(MusicHudShake, NeverStartsInTheGlitchStyle) {
    HudRig g(0.5f);
    // The style is set before the count, so the trigger never sees five notebooks in the normal
    // style.
    g.gc->style = Styles::Glitch;
    g.gc->SetNotebooks(5);
    g.f.Step(10);
    EXPECT_FALSE(g.shake->MusicSource()->isPlaying());
    EXPECT_FALSE(g.shake->HasTriggered());
    EXPECT_TRUE(g.AtRest());
}

TEST(MusicHudShake, GlidesBackOnRealTimeWhilePaused) {
    HudRig r(0.5f);
    r.gc->SetNotebooks(3);
    r.f.Step(2);
    ASSERT_FALSE(r.AtRest());
    r.shake->MusicSource()->volume = 0; // the track plays on, but no frame is loud any more
    Time::timeScale = 0;
    // The size of the jolt is not known beforehand, so the expected path starts from what the
    // scene shows.
    Vector2 off = r.hud().anchoredPosition - kRest;
    float grown = r.hud().transform().localScale().x - 1;
    for (int i = 0; i < 3; ++i) {
        r.f.Step();
        // A frame of 1/30 s covers dt × 20 = 2/3 of the way back.
        off = off / 3.0f;
        // The growth shrinks by the same third as the offset: a scale of 1.1 goes to about 1.033,
        // then 1.011, then 1.004.
        grown /= 3.0f;
        EXPECT_NEAR(r.hud().anchoredPosition.x - kRest.x, off.x, 1e-4f);
        EXPECT_NEAR(r.hud().anchoredPosition.y - kRest.y, off.y, 1e-4f);
        EXPECT_NEAR(r.hud().transform().localScale().x - 1, grown, 1e-5f);
    }
}

TEST(MusicHudShake, EmptyEntriesKeepTheRecordsAligned) {
    HudRig r(0.5f, {true, false, true});
    EXPECT_EQ(r.shake->OriginalPosition(0), Vector3(100, 50, 0));
    // The empty entry keeps a zero record. If it were skipped, the third element's record would
    // slide to index 1 and the element would be sent to a wrong place.
    EXPECT_EQ(r.shake->OriginalPosition(1), Vector3(0, 0, 0));
    EXPECT_EQ(r.shake->OriginalPosition(2), Vector3(120, 50, 0));
    EXPECT_EQ(r.shake->OriginalScale(2), Vector3(1, 2, 1));
    r.gc->SetNotebooks(3);
    r.f.Step(2);
    EXPECT_EQ(r.hud(2).transform().localScale(), Vector3(1.1f, 2.2f, 1.1f));
    const Vector2 off = r.hud(2).anchoredPosition - Vector2(120, 50);
    EXPECT_LE(std::fabs(off.x), 8.0f);
    EXPECT_EQ(r.f.CountLog(LogLevel::Error), 0);
}

// Switched off on the Comfort page, the elements stand at rest through the beats (and go back to rest
// at once mid-shake) while the track plays on.
TEST(MusicHudShake, ComfortSwitchOffKeepsTheHudAtRest) {
    HudRig r(0.5f, {true, false, true});
    Prefs::SetInt(PrefKeys::HudShake, 0);
    r.gc->SetNotebooks(3);
    for (int i = 0; i < 10; ++i) {
        r.f.Step();
        // Index 1 is the empty slot and has no element to ask.
        EXPECT_TRUE(r.AtRest(0) && r.AtRest(2)) << "frame " << i;
    }
    EXPECT_TRUE(r.shake->MusicSource()->isPlaying()) << "the track is music, not motion";
    Prefs::SetInt(PrefKeys::HudShake, 1);
    // One frame is enough here because the track has been playing all along.
    r.f.Step();
    EXPECT_FALSE(r.AtRest(0));
    Prefs::SetInt(PrefKeys::HudShake, 0);
    r.f.Step();
    // After a single frame an ordinary glide would still have a third of the way left, so being at
    // rest now means the elements were put back directly.
    EXPECT_TRUE(r.AtRest(0) && r.AtRest(2));
}
