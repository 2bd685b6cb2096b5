/*
 * Runs ChaseMusicManager frame by frame against a scene whose controller supplies the notebook
 * count and the style, and reads the outcome from the audio source and the manager's flags.
 * ChaseRig puts the manager on the object that holds the source and steps one frame, so a test
 * starts with the takeover already done. A test changes the controller first and then steps,
 * because the manager reacts in a frame and not inside the setter.
 */
#include "MusicRig.h"

#include "src/audio/ChaseMusicManager.h"
#include "src/common/Modes.h"

#include <gtest/gtest.h>

using namespace engine;
using musictest::MusicScene;
using musictest::Tone;

namespace {

struct ChaseRig : MusicScene {
    ChaseMusicManager* chase = nullptr;
    AudioSource* source = nullptr;
    // Without a controller, gc stays null until the test calls AddController.
    explicit ChaseRig(bool withController = true) : MusicScene(1.0 / 30.0, withController) {
        // One second is 30 frames here, so a test can outlast the clip and tell a looping source
        // from one that ran out.
        source = Speaker("Chase Music", Tone(0.25f, 1.0));
        source->playOnAwake = true; // the manager takes the source over before the first frame
        chase = source->gameObject().AddComponent<ChaseMusicManager>();
        f.Step();
    }
};

TEST(ChaseMusic, TakesItsSourceOverAndWaitsForTheThirdNotebook) {
    ChaseRig r;
    EXPECT_EQ(r.chase->audioSource.get(), r.source);
    EXPECT_TRUE(r.source->loop);
    EXPECT_FALSE(r.source->playOnAwake);
    EXPECT_FALSE(r.source->isPlaying());
    r.gc->SetNotebooks(2);
    r.f.Step(5);
    EXPECT_FALSE(r.source->isPlaying());
    EXPECT_FALSE(r.chase->hasStarted);

    r.gc->SetNotebooks(3);
    r.f.Step();
    EXPECT_TRUE(r.source->isPlaying()) << "the third notebook starts it within a frame";
    EXPECT_TRUE(r.chase->hasStarted);
    EXPECT_TRUE(r.f.LogContains("3. Defter alındı"));
    r.f.Step(60); // two seconds: past the end of its one-second clip
    EXPECT_TRUE(r.source->isPlaying());
}

// This stop is reversible: hasStarted is cleared, so a count of three starts the music afresh.
TEST(ChaseMusic, FallingBelowThreeStopsItUntilTheCountIsBack) {
    ChaseRig r;
    r.gc->SetNotebooks(4);
    r.f.Step();
    ASSERT_TRUE(r.source->isPlaying());
    r.gc->SetNotebooks(1);
    r.f.Step();
    EXPECT_FALSE(r.source->isPlaying());
    EXPECT_FALSE(r.chase->hasStarted);
    r.gc->SetNotebooks(3);
    r.f.Step();
    EXPECT_TRUE(r.source->isPlaying());
}

TEST(ChaseMusic, SixteenthNotebookOrGlitchSilenceItForGood) {
    struct Case {
        const char* what;
        int notebooks;
        const char* style;
    };
    // The stop is a latch, so every case needs a new rig. The glitch case uses five notebooks, a
    // count inside the chase range, to show that the style alone is enough.
    for (const Case& c :
         {Case{"sixteenth notebook", 16, Styles::Normal}, Case{"past sixteen", 17, Styles::Normal},
          Case{"glitch style", 5, Styles::Glitch}}) {
        ChaseRig r;
        r.gc->SetNotebooks(3);
        r.f.Step();
        ASSERT_TRUE(r.source->isPlaying()) << c.what;
        r.gc->SetNotebooks(c.notebooks);
        r.gc->style = c.style;
        r.f.Step();
        EXPECT_FALSE(r.source->isPlaying()) << c.what;
        EXPECT_TRUE(r.chase->hasPermanentlyStopped) << c.what;
        EXPECT_TRUE(
            r.f.LogContains("16. Defter, Glitch veya Bossfight: Chase music tamamen devre dışı bırakıldı."))
            << c.what;
        // Nothing brings it back: not a count back in the chase range, nor the normal style.
        r.gc->SetNotebooks(5);
        r.gc->style = Styles::Normal;
        r.f.Step(10);
        EXPECT_FALSE(r.source->isPlaying()) << c.what;
    }
}

TEST(ChaseMusic, NeverStartsInTheGlitchStyle) {
    ChaseRig r;
    // Set after the rig's first frame, since the controller's own first frame writes the normal
    // style, and before the count, so that no frame sees three notebooks in the normal style.
    r.gc->style = Styles::Glitch;
    r.gc->SetNotebooks(3);
    r.f.Step(10);
    EXPECT_FALSE(r.source->isPlaying());
    EXPECT_FALSE(r.chase->hasStarted);
}

TEST(ChaseMusic, StartsInTheFirstFrameAControllerIsFound) {
    ChaseRig r(false);
    r.f.Step(5); // no controller: nothing, and no failure
    EXPECT_FALSE(r.source->isPlaying());
    r.AddController()->SetNotebooks(3);
    r.f.Step();
    // The test never assigns this field; the manager has to find the late controller itself.
    EXPECT_EQ(r.chase->gameController.get(), r.gc);
    EXPECT_TRUE(r.source->isPlaying());
    EXPECT_EQ(r.f.CountLog(LogLevel::Error), 0);
}

TEST(ChaseMusic, WithoutASourceItSaysWhatToAddAndDoesNothing) {
    MusicScene s;
    auto* chase = s.f.Create("Chase")->AddComponent<ChaseMusicManager>();
    s.gc->SetNotebooks(3);
    s.f.Step(3);
    EXPECT_FALSE(chase->hasStarted);
    EXPECT_TRUE(s.f.LogContains("AudioSource", LogLevel::Warning));
}

} // namespace
