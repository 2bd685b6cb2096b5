/*
 * Runs an audio source without a sound device: the tests start, pause and stop sounds, step the
 * engine by fixed frames, and then read the state, the clock and the output samples. Each test
 * builds its own Rig, which holds the engine, a source and the caught log. Sounds advance only
 * with the engine's steps, so lengths can be checked to the exact frame. The time scale is the
 * exception to this separation: it is global and has to be put back by the test that changes it.
 */
#include "AudioTestUtil.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace engine;
using namespace audiotest;

namespace {

// Frames are 0.125 s, exact in binary, so the null backend's clock lands on clip ends exactly.
constexpr double kDt = 0.125;

TEST(AudioSource, NullBackendIsTheDefault) {
    Rig r;
    auto* sys = r.engine.GetSystem<AudioSystem>();
    ASSERT_TRUE(sys);
    EXPECT_FALSE(sys->usingDevice());
    EXPECT_STREQ(sys->backend().name(), "null");
}

TEST(AudioSource, ClipPlaysForExactlyItsLength) {
    Rig r;
    r.source->clip = Tone("half", 0.5);
    r.source->Play();
    EXPECT_TRUE(r.source->isPlaying());
    EXPECT_FLOAT_EQ(r.source->time(), 0.0f);
    // Four frames make 0.5 s. The clip must still play after the third, and the fourth must end it
    // and set the clock back to zero.
    for (int k = 1; k <= 3; ++k) {
        r.engine.Step(kDt);
        EXPECT_TRUE(r.source->isPlaying()) << "frame " << k;
        EXPECT_FLOAT_EQ(r.source->time(), static_cast<float>(k * kDt));
    }
    r.engine.Step(kDt); // 0.5 s have passed
    EXPECT_FALSE(r.source->isPlaying());
    EXPECT_FLOAT_EQ(r.source->time(), 0.0f);
}

TEST(AudioSource, ClockIsRealTimeNotGameTime) {
    Rig r;
    Time::timeScale = 0; // the game's pause switch does not hold sound
    r.source->clip = Tone("half", 0.5);
    r.source->Play();
    r.Steps(4);
    EXPECT_FALSE(r.source->isPlaying());
    // Put back because the scale is static and would stop game time in the tests that follow.
    Time::timeScale = 1;
}

TEST(AudioSource, OneShotsOverlapAndPlayDoesNotCutThem) {
    Rig r;
    auto a = Tone("a", 0.5), b = Tone("b", 0.5), song = Tone("song", 0.25);
    // isPlaying covers one-shots as well as the clip, so it can tell when the last of the three
    // sounds ends: b holds it true at 0.5 s and 0.625 s, and at 0.75 s it turns false.
    r.source->PlayOneShot(a);
    r.Steps(2); // 0.25 s
    r.source->PlayOneShot(b, 0.5f);
    r.source->clip = song;
    r.source->Play(); // restarts only the clip
    r.Steps(2);       // a ends at 0.5 s, the clip at 0.5 s; b plays on to 0.75 s
    EXPECT_TRUE(r.source->isPlaying());
    r.Steps(1);
    EXPECT_TRUE(r.source->isPlaying());
    r.Steps(1);
    EXPECT_FALSE(r.source->isPlaying());
}

TEST(AudioSource, PlayRestartsTheClipFromItsStart) {
    Rig r;
    r.source->clip = Tone("one", 1.0);
    r.source->Play();
    r.Steps(3);
    EXPECT_FLOAT_EQ(r.source->time(), 0.375f);
    r.source->Play();
    EXPECT_FLOAT_EQ(r.source->time(), 0.0f);
    // Seven frames after the restart are 0.875 s. Had the clip gone on from 0.375 s, it would have
    // ended after five.
    r.Steps(7);
    EXPECT_TRUE(r.source->isPlaying());
    r.Steps(1);
    EXPECT_FALSE(r.source->isPlaying());
}

TEST(AudioSource, StopEndsClipAndOneShots) {
    Rig r;
    // Both sounds last 2 s and only 0.125 s pass, so nothing but Stop can have ended them.
    r.source->clip = Tone("c", 2);
    r.source->Play();
    r.source->PlayOneShot(Tone("o", 2));
    r.Steps(1);
    r.source->Stop();
    EXPECT_FALSE(r.source->isPlaying());
    float out[64];
    r.source->GetOutputData(out, 64);
    // The tones sit at a constant positive level, so sound that was still left couldn't cancel to
    // a sum of zero.
    EXPECT_EQ(std::accumulate(out, out + 64, 0.0f), 0.0f);
}

TEST(AudioSource, PauseKeepsThePlaceAndUnPauseResumes) {
    Rig r;
    r.source->clip = Tone("p", 0.5);
    r.source->PlayOneShot(Tone("shot", 0.5));
    r.source->Play();
    r.Steps(2);
    r.source->Pause();
    EXPECT_FALSE(r.source->isPlaying());
    // These 1.25 s are far longer than the 0.25 s left to play, so a clock that ran on during the
    // pause would be noticed.
    r.Steps(10);
    EXPECT_FLOAT_EQ(r.source->time(), 0.25f);
    r.source->UnPause();
    EXPECT_TRUE(r.source->isPlaying());
    r.Steps(1);
    EXPECT_FLOAT_EQ(r.source->time(), 0.375f);
    r.Steps(1);
    EXPECT_FALSE(r.source->isPlaying()); // clip and one-shot both resumed and both ended
}

TEST(AudioSource, PitchScalesTheClock) {
    struct Case {
        float pitch;
        int framesPlaying; // frames of 0.125 s during which a 1 s clip still plays
    };
    // A frame moves the clock by 0.125 s times the pitch. At pitch 2 the clip needs 1 / 0.25 = 4
    // frames, so it plays after three, at 0.75 s, and is over after the fourth.
    for (Case c : {Case{1.0f, 7}, Case{2.0f, 3}, Case{0.5f, 15}, Case{4.0f, 1}}) {
        Rig r;
        r.source->clip = Tone("sec", 1.0);
        r.source->pitch = c.pitch;
        r.source->Play();
        r.Steps(c.framesPlaying);
        EXPECT_TRUE(r.source->isPlaying()) << "pitch " << c.pitch;
        EXPECT_FLOAT_EQ(r.source->time(), static_cast<float>(c.framesPlaying * kDt * c.pitch));
        r.Steps(1);
        EXPECT_FALSE(r.source->isPlaying()) << "pitch " << c.pitch;
    }
    Rig held;
    held.source->clip = Tone("sec", 1.0);
    held.source->pitch = 0; // holds the sound where it is
    held.source->Play();
    held.Steps(20);
    EXPECT_TRUE(held.source->isPlaying());
    EXPECT_FLOAT_EQ(held.source->time(), 0.0f);
}

TEST(AudioSource, LoopedClipWrapsAndKeepsPlaying) {
    Rig r;
    r.source->clip = Tone("l", 0.5);
    r.source->loop = true;
    r.source->Play();
    // 0.625 s into a 0.5 s loop leaves the clock at 0.125 s.
    r.Steps(5);
    EXPECT_TRUE(r.source->isPlaying());
    EXPECT_FLOAT_EQ(r.source->time(), 0.125f);
    r.source->loop = false; // the clip ends at its next end
    // From 0.125 s there are three frames to the end: two leave the clip playing at 0.375 s and
    // the third ends it. The loop flag is thus read while playing and not just at Play.
    r.Steps(2);
    EXPECT_TRUE(r.source->isPlaying());
    r.Steps(1);
    EXPECT_FALSE(r.source->isPlaying());
}

// Tests the level of the output without knowing where in the wave a block begins. With whole
// periods in the block, the mean absolute value hardly depends on the phase.
TEST(AudioSource, OutputOfASineHasItsMeanAbsoluteValue) {
    Rig r;
    // 44100 / 16 Hz: 64 output samples hold exactly four periods.
    const float amplitude = 0.8f, volume = 0.5f;
    r.source->clip = AudioClip::Create("sine", Sine(44100.0 / 16, amplitude, 2.0), 1, 44100);
    r.source->volume = volume;
    r.source->loop = true;
    r.source->Play();
    // About 0.637 * 0.8 * 0.5 = 0.255. Sixteen samples a period give a factor between 0.628 and
    // 0.641 depending on the phase, which is inside the 2 % allowed.
    const double expected = 2 / M_PI * amplitude * volume;
    for (int frame = 0; frame < 6; ++frame) {
        // A sixtieth of a second is 735 samples, not a multiple of the 16 in a period, so
        // successive blocks begin at different phases.
        r.engine.Step(1.0 / 60);
        float out[64];
        r.source->GetOutputData(out, 64, 0);
        double mean = 0;
        for (float s : out) mean += std::abs(s);
        mean /= 64;
        EXPECT_NEAR(mean, expected, 0.02 * expected) << "frame " << frame;
        EXPECT_LE(*std::max_element(out, out + 64), amplitude * volume + 1e-4f);
    }
    // Muting must give exact zeros while the looped clip is still playing; the pause below must do
    // the same with mute off again.
    r.source->mute = true;
    float muted[64];
    r.source->GetOutputData(muted, 64);
    EXPECT_EQ(std::count(muted, muted + 64, 0.0f), 64);
    r.source->mute = false;
    r.source->Pause();
    r.source->GetOutputData(muted, 64);
    EXPECT_EQ(std::count(muted, muted + 64, 0.0f), 64);
}

TEST(AudioSource, OutputFollowsTheChannelAndOneShotVolume) {
    Rig r;
    std::vector<float> stereo;
    // Constant channels make each output sample known wherever the block begins: 0.5 at a one-shot
    // volume of 0.5 gives 0.25 on the left.
    for (int i = 0; i < 44100; ++i) {
        stereo.push_back(0.5f); // left: constant
        stereo.push_back(0.0f); // right: silent
    }
    r.source->PlayOneShot(AudioClip::Create("lr", stereo, 2, 44100), 0.5f);
    r.Steps(1);
    float left[64], right[64];
    r.source->GetOutputData(left, 64, 0);
    r.source->GetOutputData(right, 64, 1);
    EXPECT_NEAR(left[0], 0.25f, 1e-6f);
    EXPECT_NEAR(left[63], 0.25f, 1e-6f);
    EXPECT_EQ(std::count(right, right + 64, 0.0f), 64);
}

TEST(AudioSource, PlayOnAwakeAndDeactivation) {
    Rig r;
    // The clip is assigned between BeginBuild and EndBuild, so it is in place when the object
    // awakes and starts to play.
    r.engine.BeginBuild();
    GameObject* go = r.engine.CreateObject("Radio");
    auto* s = go->AddComponent<AudioSource>();
    s->clip = Tone("music", 3);
    r.engine.EndBuild();
    EXPECT_TRUE(s->isPlaying());
    go->SetActive(false); // a disabled source falls silent
    EXPECT_FALSE(s->isPlaying());
    // Cleared so that the count below covers the refused Play alone.
    r.log.clear();
    s->Play(); // cannot play while inactive: a warning, nothing else
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(r.log.size(), 1u);
    go->SetActive(true); // enabling again plays on awake
    EXPECT_TRUE(s->isPlaying());
}

// Three ways to have nothing to play: no clip set, a clip without samples, and a null one-shot.
// None may start a sound or log an error.
TEST(AudioSource, EmptyOrNullClipsDoNothing) {
    Rig r;
    r.source->Play(); // no clip
    EXPECT_FALSE(r.source->isPlaying());
    r.source->clip = AudioClip::Create("empty", {}, 1, 44100);
    r.source->Play();
    r.source->PlayOneShot(r.source->clip);
    EXPECT_FALSE(r.source->isPlaying());
    r.source->PlayOneShot(nullptr);
    EXPECT_FALSE(r.source->isPlaying());
    EXPECT_EQ(r.Errors(), 0);
}

TEST(AudioSource, DistanceFalloff) {
    Rig r;
    AudioSource& s = *r.source;
    s.minDistance = 2;
    s.maxDistance = 20;
    s.rolloffMode = AudioRolloffMode::Logarithmic;
    // Logarithmic gain is minDistance / distance: 2 / 4 = 0.5 at distance 4. Nearer than
    // minDistance it stays at 1, and from maxDistance on it stays at 2 / 20 = 0.1.
    EXPECT_FLOAT_EQ(s.DistanceGain(1), 1.0f);
    EXPECT_FLOAT_EQ(s.DistanceGain(4), 0.5f);
    EXPECT_FLOAT_EQ(s.DistanceGain(100), 0.1f); // no further fall beyond maxDistance
    s.rolloffMode = AudioRolloffMode::Linear;
    EXPECT_FLOAT_EQ(s.DistanceGain(2), 1.0f);
    // Linear gain falls from 1 at minDistance to 0 at maxDistance: (20 - 11) / (20 - 2) = 0.5.
    // Unlike the logarithmic mode, it ends in silence.
    EXPECT_FLOAT_EQ(s.DistanceGain(11), 0.5f);
    EXPECT_FLOAT_EQ(s.DistanceGain(30), 0.0f);
}

TEST(AudioSource, DestroyedSourceLeavesTheSystem) {
    Rig r;
    auto* sys = r.engine.GetSystem<AudioSystem>();
    r.source->clip = Tone("x", 5);
    r.source->Play();
    r.Steps(1);
    EXPECT_EQ(sys->activeSources(), 1u);
    // The source belongs to the destroyed object, so r.source must not be used from here on; only
    // the system is asked.
    r.engine.Destroy(r.go);
    r.Steps(2);
    EXPECT_EQ(sys->activeSources(), 0u);
}

TEST(AudioSource, SceneDataFillsTheFields) {
    const TypeInfo* t = TypeRegistry::Get<AudioSource>();
    ASSERT_TRUE(t);
    // These names are the keys that scene data uses, so renaming a field would cut it off from
    // existing data.
    for (const char* f : {"clip", "volume", "pitch", "loop", "playOnAwake", "mute", "spatialBlend",
                          "minDistance", "maxDistance", "rolloffMode"})
        EXPECT_TRUE(t->FindField(f)) << f;
    Rig r;
    ReadContext ctx;
    // The enum is given by its name as text, next to a number and a flag.
    ASSERT_TRUE(
        ReadFields(*r.source, json{{"volume", 0.25}, {"rolloffMode", "Linear"}, {"loop", true}}, ctx));
    EXPECT_FLOAT_EQ(r.source->volume, 0.25f);
    EXPECT_EQ(r.source->rolloffMode, AudioRolloffMode::Linear);
    EXPECT_TRUE(r.source->loop);
}

} // namespace
