#pragma once
// The sweeper. He waits at home for two to three minutes, then walks an outing of four hallway
// stops, each picked once he has come to rest and at least a second after the last pick, and goes
// home to wait again. Carrying whoever touches him is the player's and the shoved characters' own
// business (they know him by his object name); here he only decides where to go and says his lines.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {
class AudioClip;
class AudioSource;
class NavMeshAgent;
class Transform;
} // namespace engine

class AILocationSelectorScript;

class SweepScript : public engine::Behaviour {
public:
    /// Shortest and longest wait at home, seconds of game time.
    static constexpr float kWaitMin = 120.0f;
    static constexpr float kWaitMax = 180.0f;
    /// Seconds after a pick before the next one may come.
    static constexpr float kPickCoolDown = 1.0f;
    /// At or below this speed (units/s) he counts as having come to rest.
    static constexpr float kRestingSpeed = 0.1f;
    /// Stops walked per outing; the pick after the last one is replaced by the way home.
    static constexpr int kStopsPerOuting = 4;

    /// The hallway picker and its marker.
    engine::Ref<AILocationSelectorScript> wanderer;
    engine::Ref<engine::Transform> wanderTarget;
    /// Seconds before he may pick the next stop.
    float coolDown = 0;
    /// Seconds before the next outing.
    float waitTime = 0;
    /// Stops picked in this outing.
    int wanders = 0;
    /// Out on an outing.
    bool active = false;
    /// Said when an outing starts.
    std::shared_ptr<engine::AudioClip> aud_Intro;
    /// Said when someone runs into him.
    std::shared_ptr<engine::AudioClip> aud_Sweep;
    /// His own; taken before the first frame.
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::AudioSource> audioDevice;

    static void Reflect(engine::TypeBuilder<SweepScript>& t);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    /// Someone tagged "NPC" or "Player" walking into him hears his sweep line, once per entry.
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    /// His home: where he stood before the first frame.
    engine::Vector3 origin() const { return origin_; }

private:
    void StartOuting();
    void PickStop();
    void GoHome();
    struct Touch {
        uint64_t object = 0;
        double seen = 0;
    };
    /// Notes that `other` touches him now; true when another collider of its object touches him
    /// too (the player walks in with his capsule and his trigger box at once).
    bool ObjectAlreadyInside(const engine::Collider& other);

    engine::Vector3 origin_{0, 0, 0};
    /// Colliders touching him, by instance id, with their object and the game time last seen.
    std::unordered_map<uint64_t, Touch> touching_;
};
