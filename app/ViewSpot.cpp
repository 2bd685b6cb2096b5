/*
 * Pins the main camera to one position and rotation given on the command line. ParseViewSpot turns
 * the text into a ViewSpot, InstallViewSpot stores it in file-level state, and the system writes
 * it to the camera again after each late update, overriding what scripts did.
 */
#include "app/ViewSpot.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

#include <cmath>
#include <cstdio>

using namespace engine;

namespace {

bool gInstalled = false;
ViewSpot gSpot;

class ViewSpotSystem : public EngineSystem {
public:
    // With the fly-through's order: after every behaviour's late update.
    int order() const override { return 950; }

    void SceneLoaded(Scene&) override { warned_ = false; }

    void AfterLateUpdate() override {
        if (!gInstalled) return;
        Camera* cam = Camera::main();
        if (!cam) {
            if (!warned_) Log::Warning("--view: this scene has no main camera; the view is left as it is.");
            warned_ = true;
            return;
        }
        cam->transform().SetPosition(Vector3(gSpot.x, gSpot.y, gSpot.z));
        cam->transform().SetRotation(Euler(gSpot.pitch, gSpot.yaw, 0));
    }

private:
    bool warned_ = false;
};
VORTELAK_SYSTEM(ViewSpotSystem);

} // namespace

bool ParseViewSpot(const char* text, ViewSpot& out) {
    ViewSpot s;
    int used = 0;
    // %n is not counted in the result and is set only once all five numbers are read. For
    // "1,2,3,4,5x" it gives 9, where the x makes the text fail.
    if (!text || std::sscanf(text, "%f,%f,%f,%f,%f%n", &s.x, &s.y, &s.z, &s.yaw, &s.pitch, &used) != 5 ||
        text[used] != '\0')
        return false;
    // sscanf also reads "nan" and "inf" as floats.
    for (float v : {s.x, s.y, s.z, s.yaw, s.pitch})
        if (!std::isfinite(v)) return false;
    out = s;
    return true;
}

void InstallViewSpot(const ViewSpot& spot) {
    gSpot = spot;
    gInstalled = true;
}
