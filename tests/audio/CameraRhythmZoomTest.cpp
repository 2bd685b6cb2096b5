#include "MusicRig.h"

#include "engine/app/Prefs.h"
#include "src/audio/CameraRhythmZoom.h"
#include "src/common/PrefKeys.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using musictest::Burst;
using musictest::Loudness;
using musictest::MusicScene;
using musictest::Tone;

namespace {

constexpr float kDt = 1.0f / 30.0f;

struct ZoomRig : MusicScene {
    CameraRhythmZoom* zoom = nullptr;
    AudioSource* music = nullptr;
    ZoomRig(ZoomStili style, std::shared_ptr<AudioClip> clip) {
        music = Speaker("Music", std::move(clip));
        zoom = music->gameObject().AddComponent<CameraRhythmZoom>();
        zoom->secilenStil = style;
        f.Step();
    }
    /// Plays the clip and runs frames until the loud frame has passed; true when exactly one was loud.
    bool OneBeat() {
        music->Play();
        int loud = 0;
        for (int i = 0; i < 3; ++i) {
            f.Step();
            loud += Loudness(*music) > 0.15f;
        }
        return loud == 1;
    }
};

/// Loud for 2000 samples: with 1470 samples a frame, only the first frame's 64 newest are loud.
std::shared_ptr<AudioClip> OneBeatClip() { return Burst(0.5f, 2000.0 / 44100.0); }

} // namespace

TEST(CameraRhythmZoom, TakesTheMainCameraAndItsOwnSource) {
    ZoomRig r(ZoomStili::NetVeSert, Tone(0.5f));
    EXPECT_TRUE(r.zoom->IsInitialized());
    EXPECT_EQ(r.zoom->OriginalFOV(), 60.0f);
    EXPECT_EQ(r.zoom->hedefMuzikKaynaki.get(), r.music);
}

// Both styles run on real time: the same frames at time scale 1 and 0.
TEST(CameraRhythmZoom, HardCutSnapsToTheFullZoomAndEasesBackAtFifteen) {
    for (float scale : {1.0f, 0.0f}) {
        ZoomRig r(ZoomStili::NetVeSert, Tone(0.5f));
        Time::timeScale = scale;
        r.music->Play();
        r.f.Step(2);
        EXPECT_EQ(r.zoom->CurrentZoom(), 10.0f) << "scale " << scale;
        // The view follows at dt × 30, which is the whole way at 30 frames a second.
        EXPECT_NEAR(r.camera->fieldOfView, 50.0f, 1e-4f) << "scale " << scale;
        r.music->volume = 0; // still playing, no longer loud
        float zoom = 10;
        for (int i = 0; i < 4; ++i) {
            r.f.Step();
            zoom *= 1 - kDt * 15;
            EXPECT_NEAR(r.zoom->CurrentZoom(), zoom, 1e-4f) << "scale " << scale << " frame " << i;
            EXPECT_NEAR(r.camera->fieldOfView, 60.0f - zoom, 1e-3f) << "scale " << scale << " frame " << i;
        }
    }
}

TEST(CameraRhythmZoom, SpringyBeatOvershootsAndSwingsBack) {
    for (float scale : {1.0f, 0.0f}) {
        ZoomRig r(ZoomStili::AnimasyonluYayli, OneBeatClip());
        Time::timeScale = scale;
        r.music->Play();
        r.f.Step();
        ASSERT_GT(Loudness(*r.music), 0.15f) << "the first frame is the beat";
        // The kick of 2 × 10, damped once: 16 degrees a second, a sixteen-thirtieth of a degree this frame.
        EXPECT_NEAR(r.zoom->ZoomVelocity(), 16.0f, 1e-4f) << "scale " << scale;
        EXPECT_NEAR(r.zoom->CurrentZoom(), 16.0f * kDt, 1e-5f) << "scale " << scale;

        float peak = r.zoom->CurrentZoom(), low = 0;
        int peakFrame = 0, lowFrame = 0;
        for (int i = 1; i <= 90; ++i) {
            r.f.Step();
            ASSERT_EQ(Loudness(*r.music), 0.0f) << "one beat only";
            if (r.zoom->CurrentZoom() > peak) peak = r.zoom->CurrentZoom(), peakFrame = i;
            if (r.zoom->CurrentZoom() < low) low = r.zoom->CurrentZoom(), lowFrame = i;
        }
        EXPECT_GT(peak, 1.0f) << "scale " << scale << ": it keeps rising after the beat";
        EXPECT_LT(low, -0.1f) << "scale " << scale << ": past rest, the view widens for a moment";
        EXPECT_GT(lowFrame, peakFrame) << "scale " << scale;
        EXPECT_LT(std::abs(r.zoom->CurrentZoom()), 0.01f)
            << "scale " << scale << ": settled after three seconds";
        EXPECT_NEAR(r.camera->fieldOfView, 60.0f - r.zoom->CurrentZoom(), 0.05f) << "scale " << scale;
    }
}

TEST(CameraRhythmZoom, WhenTheMusicStopsTheZoomAndViewGoBackToTheBase) {
    ZoomRig r(ZoomStili::NetVeSert, Tone(0.5f));
    r.music->Play();
    r.f.Step(2);
    ASSERT_EQ(r.zoom->CurrentZoom(), 10.0f);
    r.music->Stop();
    r.f.Step();
    EXPECT_NEAR(r.zoom->CurrentZoom(), 5.0f, 1e-4f);                                 // dt × 15 of the way
    EXPECT_NEAR(r.camera->fieldOfView, 50.0f + (55.0f - 50.0f) * (kDt * 20), 1e-3f); // dt × 20 of the way
    r.f.Step(60);
    EXPECT_NEAR(r.camera->fieldOfView, 60.0f, 1e-3f);
    EXPECT_EQ(r.zoom->OriginalFOV(), 60.0f);
}

// The camera script applies the player's chosen view every frame, the options slider a new one: the
// zoom narrows that view and never pulls it back to the one of the first frame.
TEST(CameraRhythmZoom, AViewSetByOthersIsTheBaseItNarrows) {
    ZoomRig r(ZoomStili::NetVeSert, Tone(0.5f));
    r.camera->fieldOfView = 80;
    r.f.Step(5);
    EXPECT_EQ(r.camera->fieldOfView, 80.0f) << "silent: the chosen view holds";
    r.music->Play();
    for (int i = 0; i < 3; ++i) {
        r.camera->fieldOfView = 80; // what the camera script does in its update
        r.f.Step();
    }
    EXPECT_EQ(r.zoom->OriginalFOV(), 80.0f);
    EXPECT_NEAR(r.camera->fieldOfView, 70.0f, 1e-4f);
}

TEST(CameraRhythmZoom, WithoutAMainCameraItSaysSoAndDoesNothing) {
    MusicScene s;
    s.camera->gameObject().tag = "Untagged";
    AudioSource* music = s.Speaker("Music", Tone(0.5f));
    auto* zoom = music->gameObject().AddComponent<CameraRhythmZoom>();
    s.f.Step();
    music->Play();
    s.f.Step(3);
    EXPECT_FALSE(zoom->IsInitialized());
    EXPECT_EQ(zoom->CurrentZoom(), 0.0f);
    EXPECT_EQ(s.camera->fieldOfView, 60.0f);
    EXPECT_TRUE(s.f.LogContains("MainCamera", LogLevel::Warning));
}

// Switched off on the Comfort page, the beat leaves the view at its base, also in the middle of a
// zoom, and a switch back on starts from rest.
TEST(CameraRhythmZoom, ComfortSwitchOffLeavesTheViewAtItsBase) {
    for (ZoomStili style : {ZoomStili::NetVeSert, ZoomStili::AnimasyonluYayli}) {
        ZoomRig r(style, Tone(0.5f));
        Prefs::SetInt(PrefKeys::BeatZoom, 0);
        r.music->Play();
        for (int i = 0; i < 10; ++i) {
            r.f.Step();
            EXPECT_EQ(r.camera->fieldOfView, 60.0f) << "frame " << i;
            EXPECT_EQ(r.zoom->CurrentZoom(), 0.0f);
        }
        Prefs::SetInt(PrefKeys::BeatZoom, 1);
        r.f.Step(2);
        EXPECT_LT(r.camera->fieldOfView, 60.0f) << "on again, the beat zooms";
        Prefs::SetInt(PrefKeys::BeatZoom, 0);
        r.f.Step();
        EXPECT_EQ(r.camera->fieldOfView, 60.0f) << "off mid-zoom: back at the base at once";
        // The player's own view set meanwhile stays as it is.
        r.camera->fieldOfView = 75;
        r.f.Step(3);
        EXPECT_EQ(r.camera->fieldOfView, 75.0f);
    }
}
