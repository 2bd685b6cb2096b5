/*
 * Drives the red school effect frame by frame and compares the camera view, ambient light, fog and
 * sun with values worked out by hand. Each test builds a rig that sets known start colours, stores
 * a mode in the preferences, calls the trigger and then steps frames of fixed length. The mode has
 * to be stored before the trigger, because a trigger in another mode is refused. Render settings,
 * preferences and the time scale are global state, so the rig sets the lighting anew each time it
 * is built.
 */
#include "MusicRig.h"

#include "engine/app/Prefs.h"
#include "engine/render/Light.h"
#include "src/audio/OkulKizartmaEffector.h"
#include "src/common/Modes.h"
#include "src/common/PrefKeys.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

const Color kRed{0.7f, 0.0f, 0.0f, 1.0f};
// The three start colours differ from each other, so a blend that began from the wrong one would
// miss the expected values. Alpha is 1 at both ends and must stay 1 throughout.
const Color kAmbient{0.5f, 0.5f, 0.25f, 1.0f};
const Color kFog{0.25f, 0.5f, 1.0f, 1.0f};
const Color kSun{1.0f, 0.75f, 0.5f, 1.0f};

/// Frames of 0.125 s: the 3.5 s blend is 28 of them, and t falls on exact binary fractions.
struct RedRig : musictest::MusicScene {
    OkulKizartmaEffector* red = nullptr;
    // Stays null when the rig is built without a sun, and the effector is then handed that null.
    Light* sun = nullptr;
    explicit RedRig(bool withSun = true) : MusicScene(0.125, false) {
        // These must be set before the effector exists, since its blend has to start from these
        // colours and not from what an earlier test left behind.
        RenderSettings::ambientLight = kAmbient;
        RenderSettings::fogColor = kFog;
        RenderSettings::fog = false;
        if (withSun) {
            sun = f.Create("Sun")->AddComponent<Light>();
            sun->type = LightType::Directional;
            sun->color = kSun;
        }
        red = f.Create("Red School")->AddComponent<OkulKizartmaEffector>();
        red->mainDirectionalLight = sun;
        // One frame runs before a test can trigger anything; by then the effector has found its
        // camera, which the rig does not assign.
        f.Step();
    }
    static void Mode(const char* m) { Prefs::SetString(PrefKeys::CurrentMode, m); }
};

// Allows only float rounding, so it suits finished or untouched colours; values in mid-blend are
// compared with a wider tolerance.
void ExpectColor(const Color& got, const Color& want, const char* what) {
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << what << " channel " << i;
}

// A plain linear blend of all four channels; s must already be smoothed. Halfway from kAmbient to
// kRed the red channel is 0.5 + (0.7 - 0.5) * 0.5 = 0.6.
Color Mix(const Color& a, const Color& b, float s) { return a + (b - a) * s; }

} // namespace

TEST(RedSchool, BlendsSmoothlyToExactRedOverThreeAndAHalfSeconds) {
    RedRig r;
    EXPECT_EQ(r.red->targetCamera.get(), r.camera) << "the main camera when unset";
    RedRig::Mode(Modes::TirvTaKendisi);
    r.red->EtrafiKizart(); // the first pass counts the frame it was called in: 0.125 s
    EXPECT_TRUE(r.red->effectTriggered);
    EXPECT_TRUE(RenderSettings::fog) << "fog is switched on even where the scene had it off";
    EXPECT_TRUE(r.f.LogContains("Tirvnın Ta Kendisi: Okul direkt kırmızıya dönüyor!"));

    struct Point {
        int frames; // after the trigger
        float s;    // smoothstep of t = (frames + 1) / 28
    };
    // t = 1/4 gives 3/16 - 2/64; t = 1/2 gives 1/2; t = 3/4 gives 27/16 - 54/64.
    int stepped = 0;
    for (Point p : {Point{6, 0.15625f}, Point{13, 0.5f}, Point{20, 0.84375f}}) {
        // The frames in the table count from the trigger, so only the difference is stepped: 6,
        // then 7, then 7.
        r.f.Step(p.frames - stepped);
        stepped = p.frames;
        // The view widens by 15 degrees along the same curve as the colours: at s = 0.15625 it is
        // 60 + 2.34375 = 62.34375.
        EXPECT_NEAR(r.camera->fieldOfView, 60 + 15 * p.s, 1e-4f) << "frame " << p.frames;
        const Color a = RenderSettings::ambientLight, fog = RenderSettings::fogColor, sun = r.sun->color;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(a[i], Mix(kAmbient, kRed, p.s)[i], 1e-5f) << "ambient, frame " << p.frames;
            EXPECT_NEAR(fog[i], Mix(kFog, kRed, p.s)[i], 1e-5f) << "fog, frame " << p.frames;
            EXPECT_NEAR(sun[i], Mix(kSun, kRed, p.s)[i], 1e-5f) << "sun, frame " << p.frames;
        }
    }
    // 20 + 7 frames and the trigger's own pass make 28 steps, 28 * 0.125 = 3.5 s, so the end
    // values are compared exactly.
    r.f.Step(7); // t = 1
    EXPECT_EQ(r.camera->fieldOfView, 75.0f);
    ExpectColor(RenderSettings::ambientLight, kRed, "ambient");
    ExpectColor(RenderSettings::fogColor, kRed, "fog");
    ExpectColor(r.sun->color, kRed, "sun");
    r.f.Step(20);
    EXPECT_TRUE(r.red->IsComplete());
    ExpectColor(RenderSettings::ambientLight, kRed, "ambient stays");
    EXPECT_EQ(r.camera->fieldOfView, 75.0f);
    // The camera script applies the player's chosen view every frame: the school widens that one.
    r.camera->fieldOfView = 80;
    // The widening is added to a newly set view, 80 + 15 = 95, yet the 75 left standing over the
    // 20 frames above was not widened again.
    r.f.Step();
    EXPECT_EQ(r.camera->fieldOfView, 95.0f);
}

// One rig goes through all the modes, so the refused triggers come before the accepted one and
// show that they did not spend it.
TEST(RedSchool, OtherModesChangeNothingAndDoNotUseItUp) {
    RedRig r;
    for (const char* m : {Modes::Story, Modes::Boss, ""}) {
        RedRig::Mode(m);
        r.red->EtrafiKizart();
        // 40 frames are 5 s, longer than the whole blend, so a late or slow start would show as
        // well.
        r.f.Step(40);
        EXPECT_FALSE(r.red->effectTriggered) << m;
        EXPECT_EQ(r.camera->fieldOfView, 60.0f) << m;
        ExpectColor(RenderSettings::ambientLight, kAmbient, m);
        ExpectColor(RenderSettings::fogColor, kFog, m);
        EXPECT_FALSE(RenderSettings::fog) << m;
        EXPECT_FALSE(r.f.LogContains("kırmızıya")) << m;
    }
    RedRig::Mode(Modes::TirvTaKendisi);
    r.red->EtrafiKizart();
    r.f.Step(40);
    ExpectColor(RenderSettings::ambientLight, kRed, "later trigger in the red mode");

    // A second trigger does nothing, even back in another mode.
    RedRig::Mode(Modes::Story);
    // The ambient light is put back by hand, so a second blend, or an effect still writing red,
    // would be visible.
    RenderSettings::ambientLight = kAmbient;
    r.red->EtrafiKizart();
    RedRig::Mode(Modes::TirvTaKendisi);
    r.red->EtrafiKizart();
    r.f.Step(40);
    ExpectColor(RenderSettings::ambientLight, kAmbient, "no second blend");
}

TEST(RedSchool, HaltsAtTimeScaleZeroAndResumesWithIt) {
    RedRig r;
    RedRig::Mode(Modes::TirvTaKendisi);
    r.red->EtrafiKizart();
    r.f.Step(13); // t = 1/2
    // 13 frames and the trigger's pass are 14 of 28 steps, and smoothstep of 1/2 is 1/2: 60 + 7.5
    // = 67.5.
    ASSERT_NEAR(r.camera->fieldOfView, 67.5f, 1e-4f);
    const Color half = RenderSettings::ambientLight;
    Time::timeScale = 0;
    // At normal speed these frames would be 12.5 s, far beyond the end of the blend.
    r.f.Step(100);
    EXPECT_NEAR(r.camera->fieldOfView, 67.5f, 1e-4f);
    ExpectColor(RenderSettings::ambientLight, half, "held");
    EXPECT_FALSE(r.red->IsComplete());
    Time::timeScale = 1;
    // The 14 steps still missing finish the blend exactly, so the halted frames counted for
    // nothing.
    r.f.Step(14);
    EXPECT_EQ(r.camera->fieldOfView, 75.0f);
    ExpectColor(RenderSettings::ambientLight, kRed, "resumed to the end");
}

TEST(RedSchool, WithoutADirectionalLightTheRestStillTurnsRed) {
    RedRig r(false);
    RedRig::Mode(Modes::TirvTaKendisi);
    r.red->EtrafiKizart();
    r.f.Step(30);
    EXPECT_EQ(r.camera->fieldOfView, 75.0f);
    ExpectColor(RenderSettings::ambientLight, kRed, "ambient");
    ExpectColor(RenderSettings::fogColor, kRed, "fog");
    // A missing light must be passed over quietly, without an error in the log.
    EXPECT_EQ(r.f.CountLog(LogLevel::Error), 0);
}

// Switched off on the Comfort page, the school still turns red but the view keeps its width.
TEST(RedSchool, ComfortSwitchOffTurnsRedWithoutWideningTheView) {
    RedRig r;
    // Written after the rig's first frame, so the effect has to take the setting into account
    // later than its own start.
    Prefs::SetInt(PrefKeys::RedZoomKick, 0);
    RedRig::Mode(Modes::TirvTaKendisi);
    r.red->EtrafiKizart();
    for (int i = 0; i < 40; ++i) {
        r.f.Step();
        // Checked on every frame, because a view that widened and then came back would pass a
        // check made only at the end.
        EXPECT_EQ(r.camera->fieldOfView, 60.0f) << "frame " << i;
    }
    EXPECT_TRUE(r.red->IsComplete());
    ExpectColor(RenderSettings::ambientLight, kRed, "ambient");
    r.camera->fieldOfView = 80; // the player's own view is left alone
    r.f.Step();
    EXPECT_EQ(r.camera->fieldOfView, 80.0f);
}
