#pragma once
// A hall swinging door. It stays locked (barrier on, navigation obstacle active) until the player
// holds two notebooks; after that only the yellow door lock shuts it, for the lock's seconds.
// Unlocked, it swings open for anything that stands in it and for 2 s after: a change of look
// only, the barrier stays off. It sounds its swing as something enters and its flaps settling as
// it swings shut. The player going through is a noise the teacher hears.
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/game/SwingingDoorLink.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Material;
class MeshCollider;
class MeshRenderer;
} // namespace engine

class GameControllerScript;
class MorvoScript;

class SwingingDoorScript : public SwingingDoorLink {
public:
    /// Seconds the door looks open after the last thing left it.
    static constexpr float kOpenSeconds = 2.0f;
    /// Notebooks the player must hold before the door unlocks.
    static constexpr int kRequiredNotebooks = 2;
    /// Hearing priority of the player going through.
    static constexpr float kHearingPriority = 1.0f;

    /// Read for the notebook count.
    engine::Ref<GameControllerScript> gc;
    /// Hears the player going through; optional.
    engine::Ref<MorvoScript> morvo;
    /// Blocks passage while the door is locked.
    engine::Ref<engine::MeshCollider> barrier;
    /// The navigation blocker, active while the door is locked.
    engine::Ref<engine::GameObject> obstacle;
    engine::Ref<engine::MeshRenderer> inside;
    engine::Ref<engine::MeshRenderer> outside;
    std::shared_ptr<engine::Material> closed;
    std::shared_ptr<engine::Material> open;
    std::shared_ptr<engine::Material> locked;
    /// The swing as something goes through, and the flaps settling when it swings shut; optional.
    std::shared_ptr<engine::AudioClip> doorOpen;
    std::shared_ptr<engine::AudioClip> doorClose;
    /// The door looks open; read by its lamp.
    bool bDoorOpen = false;
    /// Locked from the start (the flag only: barrier and obstacle start as the scene sets them).
    bool bDoorLocked = true;

    static void Reflect(engine::TypeBuilder<SwingingDoorScript>& t);

    /// Takes the door's own audio source.
    void Start() override;
    /// The notebook requirement, the open and lock timers, then swinging shut.
    void Update() override;
    /// Anything standing in an unlocked door keeps it open.
    void OnTriggerStay(engine::Collider& other) override;
    /// The swing sound, and the teacher's hearing when it is the player.
    void OnTriggerEnter(engine::Collider& other) override;

    /// Locks for `time` seconds of game time: barrier on, obstacle active, locked faces.
    void LockDoor(float time) override;

    bool RequirementMet() const { return requirementMet; }
    /// Seconds of lock left, game time.
    float LockTime() const { return lockTime; }

private:
    void UnlockDoor();
    void SetFaces(const std::shared_ptr<engine::Material>& m);
    int Notebooks() const;

    float openTime = 0;
    float lockTime = 0;
    bool requirementMet = false;
    engine::Ref<engine::AudioSource> myAudio;
};
