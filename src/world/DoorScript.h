#pragma once
// A classroom door. The player opens it with a click from close by (a noise the teacher hears),
// characters tagged "NPC" open it silently by standing in its trigger volume, and it closes by
// itself 3 s after the last opening. A lock keeps it from opening for a while; it never shuts an
// open door. Open means both barriers off and both faces showing the open material.
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/player/DoorLink.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
class Material;
class MeshCollider;
class MeshRenderer;
class Transform;
} // namespace engine

class MorvoScript;

class DoorScript : public DoorLink {
public:
    /// Seconds a door stays open after its last opening.
    static constexpr float kOpenSeconds = 3.0f;
    /// Openings by the player that the silencing spray keeps quiet.
    static constexpr int kSilencedOpens = 4;
    /// Hearing priority of a door opened by the player.
    static constexpr float kHearingPriority = 1.0f;

    /// Reach, world units: a click opens only while the player is nearer than this.
    float openingDistance = 0;
    engine::Ref<engine::Transform> player;
    /// Hears the player's openings; optional.
    engine::Ref<MorvoScript> morvo;
    /// The two solid blockers, on while the door is closed.
    engine::Ref<engine::MeshCollider> barrier;
    engine::Ref<engine::MeshCollider> invisibleBarrier;
    /// The collider a click ray must meet.
    engine::Ref<engine::MeshCollider> trigger;
    /// The two faces; both always show the same material.
    engine::Ref<engine::MeshRenderer> inside;
    engine::Ref<engine::MeshRenderer> outside;
    std::shared_ptr<engine::AudioClip> doorOpen;
    std::shared_ptr<engine::AudioClip> doorClose;
    std::shared_ptr<engine::Material> closed;
    std::shared_ptr<engine::Material> open;
    /// Openings by the player still to stay silent (no noise, no sounds).
    int silentOpens = 0;
    /// Seconds of lock left, game time.
    float lockTime = 0;

    static void Reflect(engine::TypeBuilder<DoorScript>& t);

    /// Takes the door's own audio source.
    void Start() override;
    /// Lock timer, open timer, closing, then the player's click.
    void Update() override;
    /// A character tagged "NPC" in the trigger volume opens an unlocked door.
    void OnTriggerStay(engine::Collider& other) override;

    /// Opens the door for 3 s (sound unless silenced or already open); the lock is not checked.
    void OpenDoor() override;
    /// Locks for `time` seconds of game time; an open door stays open until its time runs out.
    void LockDoor(float time) override;
    void UnlockDoor() override;
    /// The next four openings by the player stay silent.
    void SilenceDoor() override;

    bool DoorLocked() const override { return bDoorLocked; }
    float LockTime() const override { return lockTime; }
    bool DoorOpen() const { return bDoorOpen; }
    /// Seconds before the door closes itself; 0 or less once closed.
    float OpenTime() const { return openTime; }

private:
    void ClickStep();
    void SetBarriers(bool on);
    void SetFaces(const std::shared_ptr<engine::Material>& m);

    bool bDoorOpen = false;
    bool bDoorLocked = false;
    float openTime = 0;
    engine::Ref<engine::AudioSource> myAudio;
};
