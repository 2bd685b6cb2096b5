// The music behaviours as the play scenes place them: the hunt's chase track with the HUD and the
// camera on its beats, the boss fight's MIDI, and the red school of the red-school mode.
#include "Fixture.h"

#include "engine/app/Prefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MidiPlayer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/RectTransform.h"
#include "src/audio/BossMusicManager.h"
#include "src/audio/CameraRhythmZoom.h"
#include "src/audio/ChaseMusicManager.h"
#include "src/audio/MusicHudShake.h"
#include "src/audio/OkulKizartmaEffector.h"
#include "src/common/Modes.h"
#include "src/common/PrefKeys.h"
#include "src/game/GameControllerScript.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Looks the controller up by its object name on each call and gives null when the scene has no
// such object, so the caller asserts on the result before using it.
GameControllerScript* Controller(vtest::Fixture& f) {
    GameObject* go = f.Find("GameController");
    return go ? go->GetComponent<GameControllerScript>() : nullptr;
}

} // namespace

// Loads the real scene and checks the wiring while the track is still silent, then collects
// notebooks to start it and counts how the HUD and camera move while it plays.
TEST(MusicScenes, TheHuntPlaysTheChaseTrackThatTheHudAndCameraFollow) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School")) << "no School scene or built assets";
    vtest::Fixture f;
    Prefs::SetInt(PrefKeys::FreeRun, 1); // no teacher to end the run while the test listens
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(2);
    GameObject* chaseGo = f.Find("Chase Music");
    ASSERT_NE(chaseGo, nullptr);
    auto* chase = chaseGo->GetComponent<ChaseMusicManager>();
    auto* shake = chaseGo->GetComponent<MusicHudShake>();
    auto* zoom = chaseGo->GetComponent<CameraRhythmZoom>();
    ASSERT_TRUE(chase && shake && zoom);
    AudioSource* source = chaseGo->GetComponent<AudioSource>();
    ASSERT_NE(source->clip, nullptr);
    EXPECT_EQ(source->clip->name(), "mus_Chase");
    // The zoom must listen to the very source that carries the chase clip; another source would
    // leave the camera without these beats.
    EXPECT_EQ(zoom->hedefMuzikKaynaki.get(), source);
    EXPECT_TRUE(zoom->IsInitialized());
    EXPECT_EQ(shake->sallanacakHudler.size(), 3u);
    for (const auto& hud : shake->sallanacakHudler) EXPECT_TRUE(hud);
    GameControllerScript* gc = Controller(f);
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ(gc->chaseAudioSource.get(), source);
    // Silence here gives the later isPlaying check its meaning: the notebooks start the track, not
    // the loading of the scene.
    EXPECT_FALSE(source->isPlaying());

    // Three pickups in a row, then a single frame, are enough for the source to be playing and the
    // shake to have triggered.
    for (int i = 0; i < 3; ++i) gc->CollectNotebook();
    f.Step();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(shake->HasTriggered());

    // Over ten seconds of the track the counter jolts on its loud moments and the view narrows.
    RectTransform* counter = shake->sallanacakHudler[0].get();
    // The rest position comes from what the shake stored, not from the counter itself, which may
    // already be displaced now that the shake has triggered.
    const Vector2 rest(shake->OriginalPosition(0).x, shake->OriginalPosition(0).y);
    int jolts = 0, narrowed = 0;
    for (int i = 0; i < 600; ++i) {
        f.Step();
        // The comparison adds 0 or 1, so this counts frames spent more than 1 unit from rest, not
        // separate beats. One jolt lasting five frames counts as five.
        jolts += glm::length(counter->anchoredPosition - rest) > 1.0f;
        // The half-degree margin keeps tiny changes around the original view from counting as
        // narrowing.
        narrowed += Camera::main()->fieldOfView < zoom->OriginalFOV() - 0.5f;
    }
    EXPECT_GT(jolts, 30);
    // The upper bound is half of the 600 frames: a counter that shook without pause would pass the
    // lower bound but fail here.
    EXPECT_LT(jolts, 300) << "it settles between beats";
    EXPECT_GT(narrowed, 30);
    EXPECT_EQ(f.CountLog(LogLevel::Error), 0);
}

TEST(MusicScenes, TheBossFightOpensWithTheBossIntroAlone) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("BossFight")) << "no BossFight scene or built assets";
    // The check stands before the fixture and the scene load, so a machine without the soundfont
    // skips the test without loading anything.
    if (!std::filesystem::exists("/usr/share/sounds/sf2/TimGM6mb.sf2"))
        GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    vtest::Fixture f;
    // The mode is stored before the load, so scripts that read it as the scene starts already find
    // the boss mode.
    Prefs::SetString(PrefKeys::CurrentMode, Modes::Boss);
    ASSERT_TRUE(f.LoadScene("BossFight"));
    f.Step(3);
    GameObject* bossGo = f.Find("Boss Music");
    ASSERT_NE(bossGo, nullptr);
    auto* midi = bossGo->GetComponent<MidiPlayer>();
    auto* boss = bossGo->GetComponent<BossMusicManager>();
    ASSERT_TRUE(midi && boss);
    EXPECT_TRUE(midi->isPlaying());
    EXPECT_EQ(midi->midiName, "ST_DemoIntro");
    EXPECT_TRUE(boss->isIntroPlaying);
    // The MIDI player has an audio source of its own, and the camera zoom has to follow that one.
    EXPECT_EQ(bossGo->GetComponent<CameraRhythmZoom>()->hedefMuzikKaynaki.get(), midi->audioSource());
    EXPECT_EQ(f.Find("Chase Music"), nullptr) << "no chase track over the boss music";
    GameObject* school = f.Find("School Music");
    ASSERT_NE(school, nullptr);
    // The school music object does exist in this scene, so what is checked is that it stays
    // silent, not that it is absent.
    EXPECT_FALSE(school->GetComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(f.CountLog(LogLevel::Error), 0);

    // The length is read while the intro is still the current song; the extra half second carries
    // the run past its end and into the loop.
    f.StepSeconds(midi->length() + 0.5);
    EXPECT_EQ(midi->midiName, "Boss-LoopSTDemo");
    EXPECT_TRUE(midi->loop);
    EXPECT_TRUE(midi->isPlaying());
}

TEST(MusicScenes, TheRedSchoolModeTurnsTheSchoolRedFromItsStart) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("TirvnınTaKendisi")) << "no red-school scene or built assets";
    // The same scene runs in both modes, each with a fresh fixture, so the differences below come
    // from the stored mode alone.
    for (const char* mode : {Modes::TirvTaKendisi, Modes::Story}) {
        vtest::Fixture f;
        Prefs::SetString(PrefKeys::CurrentMode, mode);
        Prefs::SetFloat(PrefKeys::CameraFOV, 70);
        ASSERT_TRUE(f.LoadScene("TirvnınTaKendisi"));
        f.Step(2);
        GameObject* redGo = f.Find("Red School");
        ASSERT_NE(redGo, nullptr);
        // Wrapping one side in std::string compares the text; two plain char pointers would
        // compare addresses.
        const bool red = std::string(mode) == Modes::TirvTaKendisi;
        // Nothing in the test triggers the effect: in the red mode the scene itself has done so
        // within two frames.
        EXPECT_EQ(redGo->GetComponent<OkulKizartmaEffector>()->effectTriggered, red) << mode;
        // Four seconds outlast the 3.5 second blend, so the values below are final ones.
        f.StepSeconds(4);
        // The scene's own ambient light is already reddish, so the other mode is checked against
        // its exact colour instead of merely being not red.
        const Color want = red ? Color(0.7f, 0, 0, 1) : Color(0.75f, 0.3f, 0.3f, 1);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(RenderSettings::ambientLight[i], want[i]) << mode;
        EXPECT_EQ(RenderSettings::fog, red) << mode;
        // The red mode adds 15 degrees to the stored view, 70 + 15 = 85, while the other mode
        // leaves it at 70.
        EXPECT_NEAR(Camera::main()->fieldOfView, red ? 85.0f : 70.0f, 1e-3f)
            << mode << ": the chosen view, widened";
        EXPECT_EQ(f.CountLog(LogLevel::Error), 0) << mode;
    }
}
