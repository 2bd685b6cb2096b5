#pragma once
// First Prize on a baked 200 x 200 floor, facing +z at the origin, with a controller found by its
// tag that carries a teacher reduced to its ears, and windows reduced to their broken flag. He
// accelerates to any speed within one frame, so a stop or a start is a single frame's change.
#include "TeacherRig.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshSystem.h"
#include "src/characters/FirstPrizeScript.h"
#include "src/common/Tags.h"
#include "src/game/TeacherLink.h"
#include "src/game/WindowLink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace chartest {

/// The teacher reduced to its ears.
class EarsTeacher : public TeacherLink {
public:
    struct Heard {
        engine::Vector3 where;
        float priority;
    };
    std::vector<Heard> heard;
    void GetAngry(float) override {}
    void Hear(const engine::Vector3& where, float priority) override { heard.push_back({where, priority}); }
};

/// A window reduced to its broken flag; counts the breaks asked of it.
class PaneWindow : public WindowLink {
public:
    bool broken = false;
    int breaks = 0;
    bool Broken() const override { return broken; }
    void BreakWindow() override {
        ++breaks;
        broken = true;
    }
};

/// The yaw in (−180, 180] of a yaw in degrees.
inline float SignedYaw(float yaw) {
    float y = std::fmod(yaw, 360.0f);
    if (y > 180.0f) y -= 360.0f;
    if (y <= -180.0f) y += 360.0f;
    return y;
}

struct FirstPrizeRig {
    vtest::Fixture f;
    engine::GameObject* controllerGo = nullptr;
    GameControllerScript* gc = nullptr;
    engine::GameObject* teacherGo = nullptr;
    EarsTeacher* teacher = nullptr;
    engine::GameObject* robotGo = nullptr;
    FirstPrizeScript* robot = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    engine::AudioSource* voice = nullptr;
    engine::AudioSource* motor = nullptr;
    engine::BoxCollider* volume = nullptr;

    /// The robot has not started yet; Begin() runs its Start and puts his agent on the mesh.
    FirstPrizeRig() {
        engine::Time::timeScale = 1;
        Box(f, "Floor", {0, -0.5f, 0}, {200, 1, 200});
        EXPECT_TRUE(f.engine().GetSystem<engine::NavMeshSystem>()->Build(f.engine().activeScene()));

        teacherGo = f.Create("Teacher");
        teacher = teacherGo->AddComponent<EarsTeacher>();
        controllerGo = f.Create("GameController");
        controllerGo->tag = Tags::GameController;
        gc = controllerGo->AddComponent<GameControllerScript>();
        gc->SetEnabled(false); // found by its tag and read for its teacher only
        gc->morvoScrpt = teacher;

        robotGo = f.Create(ObjectNames::FirstPrize);
        robotGo->tag = Tags::NPC;
        volume = robotGo->AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        volume->size = {5, 8, 5};
        volume->center = {0, 4, 0};
        agent = robotGo->AddComponent<engine::NavMeshAgent>();
        agent->acceleration = 5000;
        agent->autoBraking = false;
        voice = robotGo->AddComponent<engine::AudioSource>();
        voice->playOnAwake = false;
        engine::GameObject* hum = f.Create("Motor", &robotGo->transform());
        motor = hum->AddComponent<engine::AudioSource>();
        motor->playOnAwake = false;
        robot = robotGo->AddComponent<FirstPrizeScript>();
        robot->audioDevice = voice;
        robot->motorAudio = motor;
        robot->turnSpeed = 90;
        robot->normSpeed = 12;
        robot->runSpeed = 25;
        robot->currentSpeed = 12;
        for (auto* table : {&robot->aud_Found, &robot->aud_Lost, &robot->aud_Hug, &robot->aud_Random})
            for (size_t k = 0; k < table->size(); ++k) (*table)[k] = Clip("line" + std::to_string(k), 0.5f);
    }

    void Begin() { f.Step(); }
    engine::Vector3 at() const { return robotGo->transform().position(); }
    float yaw() const { return SignedYaw(robotGo->transform().eulerAngles().y); }
    float speed() const { return glm::length(agent->velocity()); }

    /// A window reduced to its flag at `pos`.
    PaneWindow* Window(engine::Vector3 pos) {
        engine::GameObject* w = f.Create("Window");
        w->transform().SetPosition(pos);
        return w->AddComponent<PaneWindow>();
    }
};

} // namespace chartest
