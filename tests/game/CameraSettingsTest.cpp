// The controller's camera effects together with the player's camera settings.
#include "PlayScene.h"

#include "engine/app/Prefs.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Slider.h"
#include "src/player/CameraScript.h"
#include "src/player/FOVController.h"
#include "src/player/FreeCameraConfig.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Adds the camera effects to the base play scene. The camera script and the slider's field-of-view
// controller get the same config object, so both work on one set of camera settings.
struct CameraRig : gametest::PlayScene {
    FreeCameraConfig* cfg = nullptr;
    CameraScript* cs = nullptr;
    CameraRig() {
        f.engine().BeginBuild();
        cfg = f.Create("CameraConfig")->AddComponent<FreeCameraConfig>();
        cs = camera->gameObject().AddComponent<CameraScript>();
        cs->player = &player->gameObject();
        cs->ps = player;
        cs->cameraConfig = cfg;
        GameObject* s = f.Create("FOVSlider");
        s->AddComponent<Slider>();
        s->AddComponent<FOVController>()->cameraConfig = cfg;
        f.engine().EndBuild();
    }
};

} // namespace

TEST(CameraSettings, StoredFieldOfViewReachesTheCameraAndOutlivesTheRedZoom) {
    CameraRig r;
    Prefs::SetFloat("CameraFOV", 80);
    r.f.Step(2);
    EXPECT_FLOAT_EQ(r.camera->fieldOfView, 80.0f);
    // The third notebook starts the two-second red zoom from the current view towards 95. Halfway,
    // after one second, that is 80 + (95 - 80) / 2 = 87.5. At 2.2 seconds the zoom is over, and
    // the view must be 80 again, not 95.
    for (int i = 0; i < 3; ++i) r.gc->CollectNotebook();
    r.f.StepSeconds(1.0);
    EXPECT_NEAR(r.camera->fieldOfView, 87.5f, 1.0f) << "the zoom starts from the stored value";
    r.f.StepSeconds(1.2);
    r.f.Step(2);
    EXPECT_FLOAT_EQ(r.camera->fieldOfView, 80.0f) << "the camera settings take the view back";
    EXPECT_EQ(RenderSettings::ambientLight, Color(0.8f, 0.2f, 0.2f, 1)) << "the red stays";
    RenderSettings::Reset();
}

// No frame runs between the flip and the checks, so Fliparoo itself must set both the player's
// height and the camera script's offset.
TEST(CameraSettings, FliparooPutsTheEyeBelowTheOrigin) {
    CameraRig r;
    r.f.Step();
    r.gc->Fliparoo();
    EXPECT_FLOAT_EQ(r.player->height, 6.0f);
    EXPECT_EQ(r.cs->offset, Vector3(0, -1, 0));
}
