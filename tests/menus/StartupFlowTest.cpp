// The start-up screens: the surviving input-type manager and its touch flag, the warning's fade,
// the logo screen and the main menu's logo overlay, on the headless fixture.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "src/menus/InputTypeManager.h"
#include "src/menus/IntroSceneManager.h"
#include "src/menus/MainMenuIntroManager.h"
#include "src/menus/WarningScreenScript.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Plays the start-up screens by feeding in one frame of input at a time and checking which scene
// is active. Startup registers three empty scenes and loads "Warning", and Logo and MenuOverlay
// build their screens on top of it. InputTypeManager::usingTouch is static and survives a scene
// load, so Startup clears it before and after each test. A frame lasts 1/64 s, which binary
// floating point holds exactly, so 64 steps make one second without rounding.
Touch Began() {
    Touch t;
    t.phase = TouchPhase::Began;
    return t;
}

struct Startup {
    vtest::Fixture f{[] {
        vtest::FixtureOptions o;
        o.frameTime = 1.0 / 64.0;
        return o;
    }()};
    Startup() {
        InputTypeManager::usingTouch = false;
        for (const char* s : {"Warning", "MainMenu", "Other"}) f.AddScene(s, vtest::Fixture::EmptyScene());
        EXPECT_TRUE(f.LoadScene("Warning"));
    }
    ~Startup() { InputTypeManager::usingTouch = false; }

    // Without an argument the manager has no canvas group and leaves the warning at once. With
    // one, a group is attached and handed back so that a test can follow its alpha.
    InputTypeManager* Manager(CanvasGroup** group = nullptr) {
        GameObject* go = f.Create("Input Type Manager");
        auto* m = go->AddComponent<InputTypeManager>();
        if (group) {
            *group = go->AddComponent<CanvasGroup>();
            m->warningFadeCanvasGroup = *group;
        }
        return m;
    }
    void KeyFrame(const char* key) {
        f.input().Hold(key);
        f.Step();
        // Released only after the step, so the frame that just ran saw the key held down.
        f.input().Release(key);
    }
    void TouchFrame() {
        f.input().SetTouches({Began()});
        f.Step();
    }
    void ClickFrame() {
        f.input().SetMouseButton(0, true);
        f.Step();
        f.input().SetMouseButton(0, false);
    }
    /// A one-second clip on a source of a new object.
    AudioSource* Sound(const char* name, double seconds = 1.0) {
        auto* src = f.Create(name)->AddComponent<AudioSource>();
        src->clip =
            AudioClip::Create(name, std::vector<float>(static_cast<size_t>(8000 * seconds), 0.05f), 1, 8000);
        // Playback on start is off, so the script or the test decides when the sound begins.
        src->playOnAwake = false;
        return src;
    }
};

} // namespace

TEST(InputTypeManager, OneSurvivesEveryLoadAndALaterOneDestroysItself) {
    Startup s;
    InputTypeManager* first = s.Manager();
    s.f.Step();
    ASSERT_EQ(InputTypeManager::itm, first);
    s.TouchFrame();
    EXPECT_TRUE(InputTypeManager::usingTouch);
    ASSERT_TRUE(s.f.LoadScene("Other"));
    EXPECT_EQ(InputTypeManager::itm, first) << "kept across the load";
    EXPECT_TRUE(InputTypeManager::usingTouch);

    InputTypeManager* second = s.Manager();
    // The later manager removes itself during these frames. After that its pointer is only
    // compared, not followed.
    s.f.Step(2);
    EXPECT_NE(second, first);
    EXPECT_EQ(InputTypeManager::itm, first);
    int managers = 0;
    for (GameObject* go : AllObjects(true)) managers += go->GetComponent<InputTypeManager>() != nullptr;
    EXPECT_EQ(managers, 1) << "only the survivor is left";
    EXPECT_FALSE(Input::simulateMouseWithTouches);
}

TEST(InputTypeManager, TouchSetsTheFlagAndAKeyInALaterFrameClearsIt) {
    Startup s;
    s.Manager();
    s.f.Step();
    // A key in the same frame as the touch that sets the flag does not clear it that frame.
    s.f.input().Hold("a");
    s.TouchFrame();
    s.f.input().Release("a");
    EXPECT_TRUE(InputTypeManager::usingTouch);
    s.f.Step();
    EXPECT_TRUE(InputTypeManager::usingTouch) << "nothing pressed: unchanged";
    // With no touch arriving in this frame, the key alone is enough to clear the flag.
    s.KeyFrame("b");
    EXPECT_FALSE(InputTypeManager::usingTouch);
    s.TouchFrame();
    EXPECT_TRUE(InputTypeManager::usingTouch);
}

TEST(InputTypeManager, FirstInputFadesTheWarningOverOneSecondThenLoadsTheTargetOnce) {
    Startup s;
    CanvasGroup* group = nullptr;
    InputTypeManager* m = s.Manager(&group);
    s.f.Step(10);
    EXPECT_FLOAT_EQ(group->alpha, 1) << "waits for the player";
    s.TouchFrame(); // a touch both sets the flag and starts the fade
    EXPECT_TRUE(InputTypeManager::usingTouch);
    EXPECT_TRUE(m->isFadingOut);
    // Together with the touch's own frame this makes 32 of the 64 frames of the fade.
    s.f.Step(31); // half a second of 1/64 s frames
    EXPECT_NEAR(group->alpha, 0.5f, 0.02f);
    s.KeyFrame("x"); // a second press starts nothing new
    // 32 + 1 + 40 = 73 frames since the touch, past the 64 the fade needs, so the load has
    // happened.
    s.f.Step(40);
    EXPECT_EQ(ActiveSceneName(), "MainMenu");
    EXPECT_TRUE(m->isFadingOut);
    // Surviving, it never fades or loads again.
    ASSERT_TRUE(s.f.LoadScene("Other"));
    // The key and the 80 frames after it would be long enough for a second fade and load, which
    // would bring back "MainMenu".
    s.KeyFrame("y");
    s.f.Step(80);
    EXPECT_EQ(ActiveSceneName(), "Other");
}

TEST(InputTypeManager, WithoutACanvasGroupLoadsAtOnce) {
    Startup s;
    s.Manager();
    s.f.Step();
    s.ClickFrame();
    s.f.Step();
    EXPECT_EQ(ActiveSceneName(), "MainMenu");
}

TEST(WarningScreen, AnyKeyOrButtonGoesToTheMenu) {
    for (int how = 0; how < 2; ++how) {
        Startup s;
        s.f.Create("Warning")->AddComponent<WarningScreenScript>();
        // Idle frames come first to show that the screen does not move on without input.
        s.f.Step(5);
        EXPECT_EQ(ActiveSceneName(), "Warning");
        if (how == 0)
            s.KeyFrame("space");
        else
            s.ClickFrame();
        s.f.Step();
        EXPECT_EQ(ActiveSceneName(), "MainMenu");
    }
}

namespace {

// A sound length of 0 leaves the audio source null, and withImage = false leaves the picture null,
// to reach the branches for missing parts. The target is "Other", so arriving there shows that the
// screen used its own field.
struct Logo {
    Startup s;
    RawImage* image = nullptr;
    AudioSource* sound = nullptr;
    IntroSceneManager* intro = nullptr;
    explicit Logo(double soundSeconds, bool withImage = true) {
        GameObject* go = s.f.Create("Logo");
        if (withImage) image = go->AddComponent<RawImage>();
        if (soundSeconds > 0) sound = s.Sound("Logo Sound", soundSeconds);
        intro = go->AddComponent<IntroSceneManager>();
        intro->logoImage = image;
        intro->logoAudioSource = sound;
        intro->targetSceneName = "Other";
    }
};

} // namespace

TEST(LogoScreen, FadesInStaysWhileItsSoundPlaysFadesOutAndLoads) {
    Logo l(3.0);
    l.s.f.Step();
    EXPECT_LT(l.image->color.a, 0.05f);
    l.s.f.Step(31);
    EXPECT_NEAR(l.image->color.a, 0.5f, 0.03f);
    l.s.f.Step(40); // past one second: full, the sound still playing
    EXPECT_FLOAT_EQ(l.image->color.a, 1);
    // This reaches frame 136, about 2.1 s, still inside the 3 s of sound.
    l.s.f.Step(64);
    EXPECT_FLOAT_EQ(l.image->color.a, 1) << "stays while the sound plays";
    EXPECT_EQ(ActiveSceneName(), "Warning");
    // Stops at the first frame in which the picture starts to fade. By then the sound must have
    // ended, which ties the fade-out to the sound and not to a fixed time.
    l.s.f.StepUntil([&] { return l.image->color.a < 1; }, 200);
    EXPECT_FALSE(l.sound->isPlaying());
    EXPECT_GT(Time::time(), 2.9);
    l.s.f.Step(70);
    EXPECT_EQ(ActiveSceneName(), "Other");
}

TEST(LogoScreen, AClickDuringTheFadeInGoesStraightToTheTarget) {
    Logo l(5.0);
    l.s.f.Step(10);
    // Frame 11 is well before the end of the fade-in and of the 5 s sound, so reaching the target
    // two frames later means that both were cut short.
    l.s.ClickFrame();
    l.s.f.Step(2);
    EXPECT_EQ(ActiveSceneName(), "Other");
}

TEST(LogoScreen, MissingPictureIsReportedAndTheScreenStays) {
    Logo l(1.0, false);
    // About 4.7 s, more than both fades and the sound would take together, so a load would have
    // shown by now.
    l.s.f.Step(300);
    EXPECT_TRUE(l.s.f.LogContains("Logo Raw Image atanmadı! Lütfen Inspector'dan bağla.", LogLevel::Error));
    EXPECT_EQ(ActiveSceneName(), "Warning");
}

TEST(LogoScreen, WithoutSoundWarnsAndDoesNotWait) {
    Logo l(0);
    // The two fades need 128 frames, so 140 leave no room for a noticeable wait between them.
    l.s.f.Step(140); // two fades of a second each
    EXPECT_TRUE(l.s.f.LogContains("AudioSource veya Audio Clip eksik!", LogLevel::Warning));
    EXPECT_EQ(ActiveSceneName(), "Other");
}

namespace {

struct MenuOverlay {
    Startup s;
    GameObject* logo = nullptr;
    GameObject* main = nullptr;
    AudioSource* music = nullptr;
    MainMenuIntroManager* intro = nullptr;
    MenuOverlay() {
        logo = s.f.Create("Logo Canvas");
        main = s.f.Create("Main Canvas");
        logo->SetActive(false);
        music = s.Sound("Menu Music", 30);
        // The music is already playing when the intro is added, so the test can see it being
        // stopped and later resumed.
        music->Play();
        intro = s.f.Create("Intro")->AddComponent<MainMenuIntroManager>();
        intro->logoCanvas = logo;
        intro->mainCanvas = main;
        intro->menuMusicSource = music;
        intro->logoAudioSource = s.Sound("Logo Sound");
    }
};

} // namespace

TEST(MainMenuOverlay, ShowsTheLogoForFourRealSecondsEvenAtTimeScaleZero) {
    MenuOverlay o;
    Time::timeScale = 0;
    o.s.f.Step();
    EXPECT_TRUE(o.logo->activeSelf());
    EXPECT_FALSE(o.main->activeSelf());
    EXPECT_FALSE(o.music->isPlaying()) << "the menu music waits";
    // With the first step this is frame 251, just short of the 256 that make four seconds. The
    // eight frames further down pass that point.
    o.s.f.Step(250); // 3.9 s
    EXPECT_FALSE(o.main->activeSelf());
    o.s.f.Step(8);
    EXPECT_TRUE(o.main->activeSelf());
    EXPECT_FALSE(o.logo->activeSelf());
    EXPECT_TRUE(o.music->isPlaying());
    // The scale is global and Startup does not reset it, so it is put back here for the tests that
    // follow.
    Time::timeScale = 1;
}

TEST(MainMenuOverlay, SkippedByOAClickOrATouch) {
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        MenuOverlay o;
        o.s.f.Step(3);
        if (how == 0) o.s.KeyFrame("o");
        if (how == 1) o.s.ClickFrame();
        if (how == 2) o.s.TouchFrame();
        // No further step is made after the input, so the switch has to happen in the very frame
        // that sees it.
        EXPECT_TRUE(o.main->activeSelf());
        EXPECT_TRUE(o.intro->introFinished);
    }
}
