// Plays through OpenAL Soft with its null driver, which mixes in real time without a sound card.
#include "AudioTestUtil.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MidiPlayer.h"
#include "engine/core/Assets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace engine;
using namespace audiotest;

namespace {

/// Steps real frames of 1/60 s until `done` or `limit` seconds of wall time pass.
template <class F> double RunUntil(Rig& r, F done, double limit) {
    const auto start = std::chrono::steady_clock::now();
    double elapsed = 0;
    while (!done() && elapsed < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        r.engine.Step(1.0 / 60);
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return elapsed;
}

class OpenAL : public ::testing::Test {
protected:
    void SetUp() override { setenv("ALSOFT_DRIVERS", "null", 1); }
};

TEST_F(OpenAL, ClipPlaysAndEnds) {
    Rig r;
    ASSERT_TRUE(UseAudioDevice(r.engine)) << "OpenAL Soft with ALSOFT_DRIVERS=null should open";
    EXPECT_TRUE(r.engine.GetSystem<AudioSystem>()->usingDevice());
    r.source->clip = AudioClip::Create("beep", Sine(440, 0.5f, 0.3), 1, 44100);
    r.source->spatialBlend = 1;
    r.go->transform().SetPosition({3, 0, 4});
    r.source->Play();
    r.source->PlayOneShot(r.source->clip, 0.5f);
    r.engine.Step(1.0 / 60);
    EXPECT_TRUE(r.source->isPlaying());
    const double took = RunUntil(
        r, [&] { return !r.source->isPlaying(); }, 10.0);
    EXPECT_FALSE(r.source->isPlaying()) << "still playing after " << took << " s";
    EXPECT_GE(took, 0.2); // it really played (the null driver mixes in real time)
}

// A repeatable run hears the device, but a clip ends, and the music's place moves, by the frame times
// alone: frames stepped far faster than real time see exactly what the null backend would show.
TEST_F(OpenAL, ARepeatableEngineTimesTheDeviceByTheGameClock) {
    EngineConfig config;
    config.repeatable = true;
    Rig r(config);
    ASSERT_TRUE(UseAudioDevice(r.engine));
    EXPECT_TRUE(r.engine.GetSystem<AudioSystem>()->usingDevice());
    r.source->clip = AudioClip::Create("beep", Sine(440, 0.5f, 0.5), 1, 44100);
    r.source->Play();
    GameObject* hum = r.engine.CreateObject("Hum");
    auto* loop = hum->AddComponent<AudioSource>();
    loop->playOnAwake = false;
    loop->clip = AudioClip::Create("hum", Sine(200, 0.5f, 0.2), 1, 44100);
    loop->loop = true;
    loop->Play();
    for (int k = 1; k < 30; ++k) {
        r.engine.Step(1.0 / 60);
        ASSERT_TRUE(r.source->isPlaying()) << "frame " << k;
        EXPECT_NEAR(r.source->time(), k / 60.0, 1e-4) << "frame " << k;
        EXPECT_NEAR(loop->time(), std::fmod(k / 60.0, 0.2), 1e-4) << "frame " << k;
    }
    r.engine.Step(1.0 / 60); // half a second of frames, in a few milliseconds of real time
    EXPECT_FALSE(r.source->isPlaying());
    EXPECT_TRUE(loop->isPlaying());
}

TEST_F(OpenAL, PauseHoldsAndLoopWraps) {
    Rig r;
    ASSERT_TRUE(UseAudioDevice(r.engine));
    r.source->clip = AudioClip::Create("hum", Sine(200, 0.5f, 0.25), 1, 44100);
    r.source->loop = true;
    r.source->Play();
    RunUntil(
        r, [] { return false; }, 0.4);
    EXPECT_TRUE(r.source->isPlaying()); // looped past its length
    r.source->Pause();
    r.engine.Step(1.0 / 60);
    const float held = r.source->time();
    RunUntil(
        r, [] { return false; }, 0.15);
    EXPECT_FALSE(r.source->isPlaying());
    EXPECT_FLOAT_EQ(r.source->time(), held);
    r.source->UnPause();
    r.engine.Step(1.0 / 60);
    EXPECT_TRUE(r.source->isPlaying());
    float out[64];
    r.source->GetOutputData(out, 64);
    double loud = 0;
    for (float s : out) loud += std::abs(s);
    EXPECT_NEAR(loud / 64, 2 / M_PI * 0.5, 0.1);
}

TEST_F(OpenAL, LongMusicPlaysFromItsFileAndLoopsOrEnds) {
    if (std::system("command -v sox >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed; the music test is skipped";
    // Twelve seconds of stereo Vorbis: long enough to be played a piece at a time.
    const auto ogg = (TempDir() / "music.ogg").string();
    ASSERT_EQ(std::system(("sox -n -r 44100 -c 2 " + ogg + " synth 12 sine 330 2>/dev/null").c_str()), 0);
    for (const bool loop : {false, true}) {
        Rig r;
        ASSERT_TRUE(UseAudioDevice(r.engine));
        auto clip = AudioClip::Load(ogg, "music");
        ASSERT_TRUE(clip->streamed());
        r.source->clip = clip;
        r.source->loop = loop;
        r.source->Play();
        r.source->SetTime(11.6f); // close to the end, so that the test does not wait 12 s
        r.engine.Step(1.0 / 60);
        EXPECT_TRUE(r.source->isPlaying());
        RunUntil(
            r, [] { return false; }, 0.2);
        EXPECT_GT(r.source->time(), 11.6f);
        EXPECT_TRUE(r.source->isPlaying());
        RunUntil(
            r, [&] { return !r.source->isPlaying() || r.source->time() < 1.0f; }, 3.0);
        if (loop) {
            EXPECT_TRUE(r.source->isPlaying()) << "a looping song goes on from its start";
            EXPECT_LT(r.source->time(), 1.0f);
        } else {
            EXPECT_FALSE(r.source->isPlaying()) << "the song ends";
        }
        EXPECT_FALSE(clip->decoded()) << "never decoded whole";
        EXPECT_EQ(r.Errors(), 0);
    }
}

TEST_F(OpenAL, SongStreamsAndEnds) {
    if (!std::filesystem::exists("/usr/share/sounds/sf2/TimGM6mb.sf2"))
        GTEST_SKIP() << "no TimGM6mb soundfont";
    // Half a second: one beat at 120 beats per minute.
    const std::vector<uint8_t> song = {'M',  'T',  'h',  'd',  0,    0,   0,  6,    0,    0,    0,    1,
                                       0x01, 0xE0, 'M',  'T',  'r',  'k', 0,  0,    0,    13,   0x00, 0x90,
                                       60,   100,  0x83, 0x60, 0x80, 60,  64, 0x00, 0xFF, 0x2F, 0x00};
    Assets::Add({"ST_Beat", "midi", WriteFile("beat.mid", song), {}});
    Rig r;
    ASSERT_TRUE(UseAudioDevice(r.engine));
    auto* player = r.go->AddComponent<MidiPlayer>();
    std::vector<std::string> ends;
    player->onMidiFinished.AddListener([&](std::string n, MidiEndReason) { ends.push_back(n); });
    player->midiName = "ST_Beat";
    player->Play();
    ASSERT_TRUE(player->isPlaying());
    const double took = RunUntil(
        r, [&] { return !ends.empty(); }, 10.0);
    ASSERT_EQ(ends.size(), 1u) << "no end after " << took << " s";
    EXPECT_EQ(ends[0], "ST_Beat");
    EXPECT_GE(took, 0.4);
    Assets::Clear();
}

} // namespace

namespace {

TEST(OpenALFallback, NoDeviceKeepsTheNullBackend) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: OpenAL reads its drivers once
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no_such_driver", 1);
            Rig r;
            const bool device = UseAudioDevice(r.engine);
            auto* sys = r.engine.GetSystem<AudioSystem>();
            bool logged = false;
            for (auto& l : r.log) logged = logged || l.text.find("Sound is off") != std::string::npos;
            // Sound still runs on the clock.
            r.source->clip = Tone("t", 0.25);
            r.source->Play();
            r.Steps(1);
            const bool playing = r.source->isPlaying();
            r.Steps(1);
            std::exit(!device && !sys->usingDevice() && logged && playing && !r.source->isPlaying() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
