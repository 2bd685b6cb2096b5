#pragma once
// The principal 20 units from the player with a wall between them that a test takes away for
// sight; the player carries a switched-off PlayerScript (so its guilt stays as a test sets it), the
// principal his voice queue (switched off, so what he queues stays readable) and the picker. A
// door that only records its locks stands in for the office door.
#include "TeacherRig.h"
#include "sound/SoundRig.h"

#include "engine/physics/CharacterController.h"
#include "src/audio/AudioQueueScript.h"
#include "src/characters/BullyScript.h"
#include "src/characters/PrincipalScript.h"
#include "src/player/DoorLink.h"
#include "src/player/PlayerScript.h"

#include <vector>

namespace chartest {

class RecordingDoor : public DoorLink {
public:
    std::vector<float> locks;
    float lockTime = 0;
    void OpenDoor() override {}
    void LockDoor(float time) override {
        locks.push_back(time);
        lockTime = time;
    }
    void UnlockDoor() override { lockTime = 0; }
    bool DoorLocked() const override { return lockTime > 0; }
    void SilenceDoor() override {}
    float LockTime() const override { return lockTime; }
};

/// The clips of a queue, in playing order.
inline std::vector<std::shared_ptr<engine::AudioClip>> Queued(const AudioQueueScript& q) {
    return {q.audioQueue.begin(), q.audioQueue.begin() + q.audioInQueue};
}

struct PrincipalRig {
    vtest::Fixture f;
    engine::GameObject* playerGo = nullptr;
    PlayerScript* playerScript = nullptr;
    engine::GameObject* wall = nullptr;
    engine::GameObject* go = nullptr;
    PrincipalScript* principal = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    AudioQueueScript* queue = nullptr;
    AILocationSelectorScript* picker = nullptr;
    RecordingDoor* door = nullptr;

    explicit PrincipalRig(const vtest::FixtureOptions& options = {}) : f(options) {
        playerGo = f.Create("Player");
        playerGo->tag = "Player";
        playerGo->transform().SetPosition({0, 4, 10});
        auto* cc = playerGo->AddComponent<engine::CharacterController>();
        cc->radius = 1.5f;
        cc->height = 6;
        playerScript = playerGo->AddComponent<PlayerScript>();
        playerScript->SetEnabled(false);
        wall = Box(f, "Wall", {0, 2, 0}, {40, 10, 1});
        picker = Picker(f);
        door = f.Create("Office Door")->AddComponent<RecordingDoor>();

        go = f.Create("Principal of the Thing");
        go->transform().SetPosition({0, 0, -10});
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        // Reaching below his feet, so his own sight rays start inside it and never meet it.
        box->size = {3, 10, 3};
        box->center = {0, 4, 0};
        agent = go->AddComponent<engine::NavMeshAgent>();
        go->AddComponent<engine::AudioSource>()->playOnAwake = false;
        queue = go->AddComponent<AudioQueueScript>();
        queue->SetEnabled(false);
        principal = go->AddComponent<PrincipalScript>();
        principal->wanderer = picker;
        principal->wanderTarget = &picker->transform();
        principal->officeDoor = door;
        for (int i = 0; i <= PrincipalScript::kMaxDetention; ++i)
            principal->audTimes[static_cast<size_t>(i)] = Clip("time" + std::to_string(i));
        for (int i = 0; i < 3; ++i)
            principal->audScolds[static_cast<size_t>(i)] = Clip("scold" + std::to_string(i));
        principal->audDetention = Clip("detention");
        principal->aud_Delay = Clip("delay");
        principal->audNoFaculty = Clip("noFaculty");
        principal->audNoRunning = Clip("noRunning");
        principal->audNoDrinking = Clip("noDrinking");
        principal->audNoEscaping = Clip("noEscaping");
        principal->audNoBullying = Clip("noBullying");
        engine::Physics::SyncTransforms();
        f.Step();
    }
    engine::Vector3 playerPos() const { return playerGo->transform().position(); }
    engine::Vector3 at() const { return go->transform().position(); }
    void SetWall(bool on) { wall->SetActive(on); }
    void Guilty(const char* type, float seconds = 100) {
        playerScript->guilt = seconds;
        playerScript->guiltType = type;
    }
    /// Puts the player right beside the principal, inside his trigger volume.
    void Touch() {
        playerGo->transform().SetPosition(at() + engine::Vector3(0.5f, 4, 0.5f));
        engine::Physics::SyncTransforms();
    }
    /// Runs frames until `pred` or `seconds` of game time passed; true if it held.
    template <class P> bool RunUntil(P pred, double seconds) {
        return f.StepUntil(pred, static_cast<int>(seconds / f.frameTime()) + 1);
    }
};

} // namespace chartest
