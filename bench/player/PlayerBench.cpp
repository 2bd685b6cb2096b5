// Cost of a headless frame with the player walking through a hallway, against the same frame
// without the player's behaviours.
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "src/player/CameraScript.h"
#include "src/player/FreeCameraConfig.h"
#include "src/player/PlayerScript.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// Walks forward while running, and turns a little every frame so the camera works too.
class WalkingInput : public InputSource {
public:
    // Counts polls, not seconds, so the route depends only on how often Poll runs. Each new Scene
    // starts it again at 0.
    int frame = 0;
    void Poll(InputFrame& f) override {
        // Integer division gives blocks of 300 polls: counts 0 to 299 yield 0 and walk forward,
        // 300 to 599 yield 1 and walk back, 600 starts forward again.
        const bool back = (frame++ / 300) % 2 == 1;
        f.axes["Forward"] = back ? -1.0f : 1.0f;
        f.axes["Strafe"] = 0.25f;
        f.axes["Mouse X"] = 0.01f;
        f.buttons.insert("Run");
    }
};

struct Scene {
    Engine e;
    WalkingInput input;
    explicit Scene(bool withPlayer) {
        Log::SetEcho(false);
        // Input is handed the address of a member, so a Scene has to stay where it was built until
        // its destructor runs.
        Input::SetSource(&input);
        e.BeginBuild();
        // A hallway: floor, two long walls and some pillars.
        auto box = [&](const char* name, Vector3 p, Vector3 s) {
            GameObject* go = e.CreateObject(name);
            go->isStatic = true;
            go->transform().SetPosition(p);
            go->AddComponent<BoxCollider>()->size = s;
        };
        box("Floor", {0, -0.5f, 0}, {40, 1, 400});
        box("WallL", {-10, 5, 0}, {1, 10, 400});
        box("WallR", {10, 5, 0}, {1, 10, 400});
        // Centres run from z = -190 to 190 in steps of 20. At x = 6 and 1 wide, the pillars leave
        // the middle of the hall, where the player starts, open.
        for (int i = 0; i < 20; ++i) box("Pillar", {6, 5, -190.0f + 20 * i}, {1, 10, 1});
        GameObject* player = e.CreateObject("Player");
        player->tag = "Player";
        player->transform().SetPosition({0, 4, 0});
        auto* cc = player->AddComponent<CharacterController>();
        cc->height = 4;
        auto* volume = player->AddComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = {1.5f, 4, 1.5f};
        GameObject* cam = e.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 5, 0});
        cam->AddComponent<Camera>();
        // The controller, trigger box, camera and input source exist in both variants, so the
        // difference between the two timings comes from what this block adds.
        if (withPlayer) {
            auto* ps = player->AddComponent<PlayerScript>();
            ps->cc = cc;
            // WalkingInput holds Run on every poll, hence a limit far beyond ordinary use.
            ps->maxStamina = 1e9f;
            auto* cfg = e.CreateObject("CameraConfig")->AddComponent<FreeCameraConfig>();
            auto* cs = cam->AddComponent<CameraScript>();
            cs->player = player;
            cs->ps = ps;
            cs->cameraConfig = cfg;
        }
        e.EndBuild();
    }
    // Runs before the members are destroyed, so Input lets go of the source while it still exists.
    ~Scene() { Input::SetSource(nullptr); }
};

// The benchmark library may call this several times with different iteration counts, and each call
// builds a fresh scene. The ten steps before the timed loop keep first-frame work out of the
// result.
void BM_FrameWithPlayerWalking(benchmark::State& state) {
    Scene s(true);
    for (int i = 0; i < 10; ++i) s.e.Step(1.0 / 60);
    for (auto _ : state) s.e.Step(1.0 / 60);
}
BENCHMARK(BM_FrameWithPlayerWalking);

void BM_FrameWithoutPlayerBehaviours(benchmark::State& state) {
    Scene s(false);
    // The same ten warm-up steps and step length as in the other benchmark, so that the two
    // results can be compared.
    for (int i = 0; i < 10; ++i) s.e.Step(1.0 / 60);
    for (auto _ : state) s.e.Step(1.0 / 60);
}
BENCHMARK(BM_FrameWithoutPlayerBehaviours);

} // namespace

BENCHMARK_MAIN();
