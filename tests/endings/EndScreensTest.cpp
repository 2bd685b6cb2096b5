// The end screens on the headless fixture: the game-over picture (its chance, rounded pick, menu
// return and the rare picture's quit), the game-over video (skips in the first frame, a video that
// never prepares, a video played out), the win screen with and without its sound, and the two
// victory walks' turns, distances and once-only start.
#include "VideoTestUtil.h"

#include "engine/app/Prefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "src/common/PrefKeys.h"
#include "src/endings/GameOverScript.h"
#include "src/endings/GameOverVideoManager.h"
#include "src/endings/MorvoSceneManager.h"
#include "src/endings/MorvoWinSequence.h"
#include "src/endings/YouWonScript.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 64.0; // exact in binary, so timers add up without drift

/// A fixture on the scene "Screen" with empty "MainMenu" and "Next" scenes to go to.
struct Screens {
    // The frame time has to be in the options when the fixture is built, so a lambda run on the
    // spot fills them in before the constructor body.
    vtest::Fixture f{[] {
        vtest::FixtureOptions o;
        o.frameTime = kFrame;
        return o;
    }()};
    Screens() {
        // The time scale is global and outlives a fixture. The game-over video sets it to 0, so it
        // is put back to 1 both here and in the destructor, or the next test could start paused.
        Time::timeScale = 1;
        for (const char* s : {"Screen", "MainMenu", "Next"}) f.AddScene(s, vtest::Fixture::EmptyScene());
        EXPECT_TRUE(f.LoadScene("Screen"));
    }
    ~Screens() { Time::timeScale = 1; }

    /// Seconds of frames until `done` holds, or -1 when it did not within `limit` seconds.
    double SecondsUntil(const std::function<bool()>& done, double limit) {
        // A frame is stepped before `done` is asked, so the shortest answer is one frame, not 0. A
        // limit of 8 s allows 8 * 64 = 512 frames.
        for (int i = 1; i <= static_cast<int>(limit / kFrame); ++i) {
            f.Step();
            if (done()) return i * kFrame;
        }
        return -1;
    }
    std::shared_ptr<AudioClip> Clip(const char* name, double seconds) {
        return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(8000 * seconds), 0.05f), 1,
                                 8000);
    }
};

bool In(const char* scene) { return ActiveSceneName() == scene; }

// Each call makes a new sprite, so the tests can tell by pointer which picture is on show although
// all look the same.
std::shared_ptr<Sprite> OnePixelSprite() {
    return Sprite::Create(Texture::FromPixels(1, 1, {255, 255, 255, 255}));
}

struct Picture {
    GameOverScript* script = nullptr;
    Image* image = nullptr;
    AudioSource* sound = nullptr;
};

Picture MakePicture(Screens& s) {
    GameObject* go = s.f.Create("Game Over Picture");
    Picture p;
    p.image = go->AddComponent<Image>();
    p.sound = go->AddComponent<AudioSource>();
    // Nothing but the script may start the sound, or isPlaying would prove nothing about the
    // script.
    p.sound->playOnAwake = false;
    p.sound->clip = s.Clip("rare", 5);
    p.script = go->AddComponent<GameOverScript>();
    for (auto& sprite : p.script->images) sprite = OnePixelSprite();
    p.script->rare = OnePixelSprite();
    return p;
}

TEST(GameOverPicture, TheDrawnChanceLiesInItsRangeAndPicksOneOfItsPictures) {
    Screens s;
    Picture p = MakePicture(s);
    s.f.Step();
    EXPECT_GE(p.script->chance, 1.0f);
    EXPECT_LE(p.script->chance, 99.0f);
    EXPECT_FLOAT_EQ(p.script->delay, 5.0f - static_cast<float>(kFrame)) << "5 s, less the first frame";
    ASSERT_NE(p.image->sprite, nullptr);
    EXPECT_EQ(p.image->GetComponent<AudioSource>(), p.sound);
}

TEST(GameOverPicture, NinetyEightShowsTheRarePictureAndJustBelowItANormalOne) {
    struct Case {
        float chance;
        bool rare;
    };
    for (const Case c : {Case{98.0f, true}, Case{97.99f, false}, Case{99.0f, true}, Case{1.0f, false}}) {
        Screens s;
        Picture p = MakePicture(s);
        s.f.Step();
        // The chance is set after the first frame, once the script has made its own draw, and
        // ShowPicture then chooses again from the value given here.
        p.script->chance = c.chance;
        p.script->ShowPicture();
        const bool shownRare = p.image->sprite == p.script->rare;
        EXPECT_EQ(shownRare, c.rare) << "chance " << c.chance;
        if (!c.rare) {
            bool isOneOfFive = false;
            for (auto& sprite : p.script->images) isOneOfFive |= p.image->sprite == sprite;
            EXPECT_TRUE(isOneOfFive) << "chance " << c.chance;
        }
    }
}

TEST(GameOverPicture, TheEndPicturesComeHalfAsOftenAsTheInnerOnes) {
    Screens s;
    Picture p = MakePicture(s);
    s.f.Step();
    p.script->chance = 50;
    std::vector<int> seen(GameOverScript::kPictures, 0);
    const int draws = 40000;
    for (int i = 0; i < draws; ++i) {
        p.script->ShowPicture();
        for (size_t k = 0; k < seen.size(); ++k)
            if (p.image->sprite == p.script->images[k]) ++seen[k];
    }
    // Rounding an even draw between 0 and 4 gives the two end pictures half a unit each and the
    // inner three a whole one: 0.5 / 4 = 0.125 against 1 / 4 = 0.25. Over 40000 draws the standard
    // deviation is at most about 0.0022, so a tolerance of 0.012 makes a chance failure very
    // unlikely.
    const double expected[] = {0.125, 0.25, 0.25, 0.25, 0.125};
    for (size_t k = 0; k < seen.size(); ++k)
        EXPECT_NEAR(seen[k] / static_cast<double>(draws), expected[k], 0.012) << "picture " << k;
}

TEST(GameOverPicture, ANormalPictureReturnsToTheMenuAfterFiveSeconds) {
    Screens s;
    Picture p = MakePicture(s);
    s.f.Step();
    p.script->chance = 97.99f;
    p.script->ShowPicture();
    // The menu's load takes the screen and its sound with it: watch the sound until then.
    bool sounded = false;
    const double t = s.SecondsUntil(
        [&] {
            if (In("MainMenu")) return true;
            sounded = sounded || p.sound->isPlaying();
            return false;
        },
        8);
    // The count starts after the first frame, so slightly less than 5 s is left; two frames of
    // slack cover that and the frame in which the load takes effect.
    EXPECT_NEAR(t, 5.0, 2 * kFrame);
    EXPECT_FALSE(s.f.engine().quitRequested());
    EXPECT_FALSE(sounded) << "the rare sound is the rare picture's alone";
}

TEST(GameOverPicture, TheRarePictureGrowsRedWithItsSoundAndQuitsAfterTenSeconds) {
    Screens s;
    Picture p = MakePicture(s);
    s.f.Step();
    p.script->chance = 98;
    p.script->ShowPicture();
    // 4.9 s and then 0.2 s more put the two looks on either side of the 5 s mark.
    s.f.StepSeconds(4.9);
    EXPECT_EQ(p.image->transform().localScale(), Vector3(1, 1, 1)) << "unchanged for the first 5 s";
    EXPECT_FALSE(p.sound->isPlaying());
    s.f.StepSeconds(0.2);
    EXPECT_EQ(p.image->transform().localScale(), Vector3(5, 5, 1));
    EXPECT_EQ(p.image->color, Color(1, 0, 0, 1));
    EXPECT_TRUE(p.sound->isPlaying());
    EXPECT_FALSE(s.f.engine().quitRequested());
    // 5.1 s have been stepped since the picture was chosen, and the search adds the rest. The
    // first frame is left out of the sum, which the 0.05 s tolerance absorbs.
    const double t = 5.1 + s.SecondsUntil([&] { return s.f.engine().quitRequested(); }, 6);
    EXPECT_NEAR(t, 10.0, 0.05);
    EXPECT_TRUE(In("Screen")) << "the rare picture never goes to the menu";
}

TEST(GameOverPicture, AMissingPictureIsLoggedAndTheScreenStillReturns) {
    Screens s;
    Picture p = MakePicture(s);
    // Two empty entries replace the five pictures before the first frame, so the script's own
    // first choice meets them too.
    p.script->images.assign(2, nullptr);
    s.f.Step();
    p.script->chance = 50;
    for (int i = 0; i < 20; ++i) p.script->ShowPicture();
    EXPECT_TRUE(s.f.LogContains("give the scene five pictures", LogLevel::Error));
    EXPECT_GT(s.SecondsUntil([] { return In("MainMenu"); }, 8), 0);
}

/// A video screen: the manager, its player and an old interface to hide.
struct VideoScreen {
    GameOverVideoManager* manager = nullptr;
    VideoPlayer* player = nullptr;
    GameObject* oldUi = nullptr;
};

VideoScreen MakeVideoScreen(Screens& s, const std::string& source) {
    VideoScreen v;
    v.oldUi = s.f.Create("Old Game UI");
    GameObject* go = s.f.Create("Game Over Video");
    v.player = go->AddComponent<VideoPlayer>();
    v.player->source = source;
    v.player->renderMode = VideoRenderMode::Texture;
    v.manager = go->AddComponent<GameOverVideoManager>();
    // A different scene from the menu, so arriving there shows that the manager's own target was
    // used.
    v.manager->targetSceneName = "Next";
    v.manager->oldGameUI = v.oldUi;
    return v;
}

class GameOverVideo : public ::testing::Test {
protected:
    void SetUp() override {
        // The video is written into the data directory of this test's own fixture. If it cannot be
        // encoded here, the tests are skipped, not failed.
        path_ = s_.f.dataDir() + "/gameover.avi";
        std::string error;
        if (!videotest::MakeVideo(path_, 10, 10, false, error))
            GTEST_SKIP() << "this libavcodec cannot make the test video: " << error;
    }
    Screens s_;
    std::string path_;
};

TEST_F(GameOverVideo, PausesTheGameHidesTheOldInterfaceAndPlaysToItsEnd) {
    VideoScreen v = MakeVideoScreen(s_, path_);
    s_.f.Step();
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_FALSE(v.oldUi->activeSelf());
    // The first frame pauses the game and hides the old interface; playback is checked only after
    // the second, once the video has been prepared.
    s_.f.Step();
    EXPECT_TRUE(v.player->isPlaying()) << "played once prepared";
    const double t = s_.SecondsUntil([] { return In("Next"); }, 3);
    EXPECT_NEAR(t, 1.0, 0.15) << "a one-second video, on its own clock although paused";
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(GameOverVideo, OClickOrTouchInTheFirstFrameLeavesAtOnceWithTimeRunningAgain) {
    enum class Skip { O, Click, Touch };
    for (Skip skip : {Skip::O, Skip::Click, Skip::Touch}) {
        // Each way of skipping leaves for another scene, so each needs its own screens. The input
        // is set before the first step, which makes it fall in the manager's first frame.
        Screens s;
        VideoScreen v = MakeVideoScreen(s, path_);
        if (skip == Skip::O) s.f.input().Hold("o");
        if (skip == Skip::Click) s.f.input().SetMouseButton(0, true);
        if (skip == Skip::Touch) {
            Touch t;
            t.phase = TouchPhase::Began;
            s.f.input().SetTouches({t});
        }
        s.f.Step();
        s.f.input().ReleaseAll();
        EXPECT_TRUE(v.manager->isFinished) << static_cast<int>(skip);
        EXPECT_EQ(Time::timeScale, 1.0f) << "restored before the load";
        // One step sets isFinished and restores the time scale; the new scene is looked for only
        // after another.
        s.f.Step();
        EXPECT_TRUE(In("Next")) << static_cast<int>(skip);
    }
}

TEST_F(GameOverVideo, AnOKeyHeldSinceBeforeTheScreenIsNoSkipUntilPressedAgain) {
    // The key goes down and a frame passes before the screen exists, so when the manager first
    // looks the key is held but not newly pressed.
    s_.f.input().Hold("o");
    s_.f.Step();
    VideoScreen v = MakeVideoScreen(s_, path_);
    s_.f.Step(3);
    EXPECT_FALSE(v.manager->isFinished) << "only a press made on this screen skips";
    s_.f.input().Release("o");
    s_.f.Step();
    EXPECT_FALSE(v.manager->isFinished);
    s_.f.input().Hold("o");
    s_.f.Step();
    EXPECT_TRUE(v.manager->isFinished);
}

TEST_F(GameOverVideo, AnEmptyTargetFinishesWithoutLoading) {
    VideoScreen v = MakeVideoScreen(s_, path_);
    v.manager->targetSceneName.clear();
    // Two seconds are well past the end of the one-second video, so the manager finishes by
    // itself: time runs again and, with no scene named, the screen stays.
    s_.f.StepSeconds(2);
    EXPECT_TRUE(v.manager->isFinished);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(In("Screen"));
}

TEST(GameOverVideoUnprepared, AVideoOfLengthZeroIsNeverFinishedByTimeOnlyBySkipping) {
    Screens s;
    // The file does not exist, so the length stays 0. Comparing the time played with that length
    // alone would end the screen at once; the manager has to wait for a skip instead.
    VideoScreen v = MakeVideoScreen(s, s.f.dataDir() + "/no-such-video.avi");
    s.f.StepSeconds(10);
    EXPECT_EQ(v.player->length(), 0.0);
    EXPECT_FALSE(v.manager->isFinished);
    EXPECT_EQ(Time::timeScale, 0.0f) << "still paused";
    EXPECT_TRUE(In("Screen"));
    EXPECT_TRUE(s.f.LogContains("cannot be opened", LogLevel::Error));
    s.f.input().SetMouseButton(0, true);
    s.f.Step(2);
    EXPECT_TRUE(In("Next"));
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST(GameOverVideoUnprepared, NoVideoPlayerIsLoggedAndTheSkipStillWorks) {
    Screens s;
    s.f.Create("Game Over Video")->AddComponent<GameOverVideoManager>()->targetSceneName = "Next";
    s.f.Step(3);
    EXPECT_TRUE(s.f.LogContains("no VideoPlayer", LogLevel::Error));
    // The way out by key must work without a player, or the missing component would leave the game
    // on this screen.
    s.f.input().Hold("o");
    s.f.Step(2);
    EXPECT_TRUE(In("Next"));
}

TEST(WinScreen, PlaysItsSoundUnlessNullIsBeatenAndReturnsAfterTenSeconds) {
    for (int nullDefeated : {0, 1}) {
        Screens s;
        // The setting is stored before the results object exists, because the sound is already
        // decided in its first frame.
        Prefs::SetInt(PrefKeys::NullDefeated, nullDefeated);
        GameObject* go = s.f.Create("Results");
        auto* sound = go->AddComponent<AudioSource>();
        sound->playOnAwake = false;
        sound->clip = s.Clip("won", 3);
        auto* won = go->AddComponent<YouWonScript>();
        won->device = sound;
        s.f.Step();
        EXPECT_EQ(sound->isPlaying(), nullDefeated == 0) << "NullDefeated " << nullDefeated;
        // The step above is added back. The sound lasts 3 s and both cases return at 10 s, so the
        // return follows a timer and not the sound.
        const double t = kFrame + s.SecondsUntil([] { return In("MainMenu"); }, 12);
        EXPECT_NEAR(t, 10.0, 2 * kFrame) << "NullDefeated " << nullDefeated;
    }
}

TEST(WinScreen, WithoutASoundItStillReturns) {
    Screens s;
    s.f.Create("Results")->AddComponent<YouWonScript>();
    EXPECT_GT(s.SecondsUntil([] { return In("MainMenu"); }, 12), 9.9);
}

/// A player at the origin facing +z, and the expected end of a walk.
struct Walker {
    GameObject* player = nullptr;
    explicit Walker(Screens& s) { player = s.f.Create("Player"); }
};

/// Where a walk starting at the origin facing +z ends: `calls` walks at once turn `calls` times and
/// step `calls` times a frame (up to the first step of each, taken before the other turned).
Vector3 WalkEnd(float speed, int calls) {
    // For one call at speed 30 the yaws are -10 and -10 + 170 = 160, and each leg is 30 * 2 = 60
    // units. For two calls they are -20 and 320, with legs of 120.
    const float yaw1 = -10.0f * calls, yaw2 = yaw1 + 170.0f * calls;
    const float leg = speed * 2 * calls;
    return Euler({0, yaw1, 0}) * vec3::forward * leg + Euler({0, yaw2, 0}) * vec3::forward * leg;
}

void ExpectYaw(const Transform& t, float yaw) {
    // Directions are compared instead of angles, so 320 and -40 count as the same yaw and nothing
    // has to be wrapped. The last check rules out a tilt.
    const Vector3 fwd = t.forward();
    const Vector3 want = Euler({0, yaw, 0}) * vec3::forward;
    EXPECT_NEAR(glm::dot(fwd, want), 1.0f, 1e-4f) << "yaw " << yaw;
    EXPECT_NEAR(fwd.y, 0.0f, 1e-4f);
}

TEST(VictoryWalk, TurnsWalksTwoSecondsEachWayAndShowsTheWinScreen) {
    for (int calls : {1, 2}) {
        Screens s;
        Walker w(s);
        GameObject* canvas = s.f.Create("Win Canvas");
        canvas->SetActive(false);
        auto* text = s.f.Create("Win Text")->AddComponent<Text>();
        auto* m = s.f.Create("Ending")->AddComponent<MorvoSceneManager>();
        m->playerTransform = &w.player->transform();
        m->winScreenCanvas = canvas;
        m->winText = text;
        s.f.Step();
        // This walk has no once-only guard: a second call starts another walk beside the first,
        // and their turns and steps add up. The first turn happens inside the call, so it can be
        // checked with no frame between.
        for (int i = 0; i < calls; ++i) m->StartCustomEnding();
        ExpectYaw(w.player->transform(), -10.0f * calls);
        // Each leg takes 2 s: 1.9 s is still in the first, and 1.9 + 2.2 = 4.1 s is just past the
        // second.
        s.f.StepSeconds(1.9);
        EXPECT_FALSE(canvas->activeSelf());
        s.f.StepSeconds(2.2);
        EXPECT_TRUE(canvas->activeSelf()) << calls;
        EXPECT_EQ(text->text, "Morvo Vortelak diyo...\nCongratulations! You Win!");
        ExpectYaw(w.player->transform(), 160.0f * calls);
        const Vector3 end = w.player->transform().position();
        // A single walk must match closely. With two, a step of 30 / 64, about 0.47 units, may be
        // taken before the other walk has turned, hence the wider tolerance.
        const Vector3 want = WalkEnd(30, calls);
        EXPECT_NEAR(glm::length(end - want), 0.0f, calls == 1 ? 1e-2f : 1.5f)
            << calls << " walks: ended at " << end.x << ", " << end.z << " not " << want.x << ", " << want.z;
        s.f.StepSeconds(10);
        EXPECT_TRUE(In("Screen")) << "this walk stays on its screen";
    }
}

TEST(VictoryWalk, WithoutItsReferencesItStillEnds) {
    Screens s;
    auto* m = s.f.Create("Ending")->AddComponent<MorvoSceneManager>();
    s.f.Step();
    // With no player, canvas or text set, 5 s still covers the whole 4 s walk, and the missing
    // player is reported as a warning, not an error.
    m->StartCustomEnding();
    s.f.StepSeconds(5);
    EXPECT_TRUE(s.f.LogContains("no playerTransform", LogLevel::Warning));
    EXPECT_EQ(s.f.CountLog(LogLevel::Error), 0);
}

TEST(VictoryWalkWithReturn, RunsOnceWalksWithoutItsControllerAndReturnsSixSecondsLater) {
    Screens s;
    Walker w(s);
    auto* cc = w.player->AddComponent<CharacterController>();
    GameObject* win2 = s.f.Create("Win 2");
    win2->SetActive(false);
    auto* text = s.f.Create("Win Text")->AddComponent<Text>();
    auto* voice = s.f.Create("Voice")->AddComponent<AudioSource>();
    voice->playOnAwake = false;
    voice->clip = s.Clip("win2", 2);
    auto* seq = s.f.Create("Ending")->AddComponent<MorvoWinSequence>();
    seq->playerTransform = &w.player->transform();
    seq->win2Object = win2;
    seq->winText = text;
    seq->winAudioSource = voice;
    s.f.Step();
    seq->TriggerEnding();
    // A second walk would show: the yaw would be -20 instead of -10, and the end point would miss
    // WalkEnd(15, 1), whose legs are 30 units.
    seq->TriggerEnding();
    EXPECT_TRUE(seq->isEndingPlayed);
    EXPECT_FALSE(cc->enabled()) << "nothing blocks the walk";
    ExpectYaw(w.player->transform(), -10.0f);
    s.f.StepSeconds(1.0);
    seq->TriggerEnding(); // mid-walk: ignored too
    s.f.StepSeconds(3.1);
    EXPECT_TRUE(win2->activeSelf());
    EXPECT_EQ(text->text, "Morvo Vortelak diyo...\nVay Canına! Sen Gerçek Bir Vortelak'cisin!");
    // The clip lasts 2 s, so a sound still playing at 4.1 s cannot have started with the walk; it
    // began near the walk's end.
    EXPECT_TRUE(voice->isPlaying());
    ExpectYaw(w.player->transform(), 160.0f);
    const Vector3 end = w.player->transform().position();
    EXPECT_NEAR(glm::length(end - WalkEnd(15, 1)), 0.0f, 1e-2f) << "one walk at 15 units a second";
    const double t = 4.1 + s.SecondsUntil([] { return In("MainMenu"); }, 8);
    EXPECT_NEAR(t, 4 + 6, 0.1);
}

TEST(VictoryWalkWithReturn, AnEmptySceneNameStaysAndMissingPartsAreSkipped) {
    Screens s;
    auto* seq = s.f.Create("Ending")->AddComponent<MorvoWinSequence>();
    seq->mainMenuSceneName.clear();
    s.f.Step();
    seq->TriggerEnding();
    // 12 s go past the 10 s at which the return would have come, so staying here is the empty
    // name's doing.
    s.f.StepSeconds(12);
    EXPECT_TRUE(In("Screen"));
    EXPECT_EQ(s.f.CountLog(LogLevel::Error), 0);
}

} // namespace
