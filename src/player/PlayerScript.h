#pragma once
// The first-person player: walking and running with stamina, rule-breaking guilt, the motions that
// school characters force on the player, and the catch.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "engine/core/Routine.h"

#include <memory>
#include <string>

namespace engine {
class Canvas;
class CharacterController;
class Collider;
class GameObject;
class Material;
class NavMeshAgent;
class Slider;
class Transform;
} // namespace engine

class ControllerLink;
class DoorLink;
class PlaytimeLink;

class PlayerScript : public engine::Behaviour {
public:
    /// The play scene's controller.
    engine::Ref<ControllerLink> gc;
    /// The principal's office door; its lock time is the guilt for leaving the office.
    engine::Ref<DoorLink> door;
    /// The jump-rope character; a game starts on touching her only while her play cooldown is over.
    /// Empty: the touched object's own behaviour is asked.
    engine::Ref<PlaytimeLink> playtime;
    /// Caught by the teacher; never cleared within the scene.
    bool gameOver = false;
    bool jumpRope = false;
    bool sweeping = false;
    bool hugging = false;
    /// Boots in force: sweeping and hugging do not move the player.
    bool bootsActive = false;
    /// Multiplier of the hugging drag; the principal sets it to 0 during a detention.
    int principalBugFixer = 1;
    /// Seconds that keep `sweeping` and `hugging` alive after the last contact.
    float sweepingFailsave = 0;
    /// Where the jump rope started.
    engine::Vector3 frozenPosition{0, 0, 0};
    /// Look sensitivity the camera uses.
    float mouseSensitivity = 0;
    /// Units per second.
    float walkSpeed = 10;
    float runSpeed = 16;
    float maxStamina = 100;
    /// Stamina lost per second of running and regained per second of standing.
    float staminaRate = 10;
    /// Seconds left during which the player counts as breaking a rule.
    float guilt = 0;
    /// Current stamina; drops to -5 when running empties it.
    float stamina = 0;
    engine::Ref<engine::CharacterController> cc;
    engine::Ref<engine::NavMeshAgent> gottaSweep;
    engine::Ref<engine::NavMeshAgent> firstPrize;
    engine::Ref<engine::Transform> firstPrizeTransform;
    /// Shows stamina / maxStamina x 100.
    engine::Ref<engine::Slider> staminaBar;
    /// One of the kinds in src/common/Guilt.h.
    std::string guiltType;
    engine::Ref<engine::GameObject> jumpRopeScreen;
    /// Fixed height of the player's origin; the player never moves vertically.
    float height = 4;
    /// Sky after a catch.
    std::shared_ptr<engine::Material> blackSky;
    engine::Ref<engine::Canvas> hud;
    engine::Ref<engine::Canvas> mobile1;
    engine::Ref<engine::Canvas> mobile2;

    static void Reflect(engine::TypeBuilder<PlayerScript>& t);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    /// Raises guilt to `amount` seconds of rule `type` when that is at least the current guilt;
    /// a smaller amount changes nothing.
    void ResetGuilt(const std::string& type, float amount);
    /// Starts the jump rope: shows its screen and pins the player where it stands.
    void ActivateJumpRope();
    /// Ends the jump rope and hides its screen.
    void DeactivateJumpRope();
    /// Makes the player immune to sweeping and hugging for 15 seconds of game time (a new call
    /// restarts the 15 seconds).
    void ActivateBoots();

    /// This frame's motion in units (after the forced motions), for tests and tools.
    engine::Vector3 moveDirection() const { return moveDirection_; }
    /// This frame's speed times the frame time.
    float playerSpeed() const { return playerSpeed_; }
    /// Movement scale of this frame, 0 to 1.
    float sensitivity() const { return sensitivity_; }
    /// Analog movement (walking speed follows how far the stick is pushed).
    bool sensitivityActive() const { return sensitivityActive_; }

private:
    void Movement();
    void Stamina();
    float ControllerSpeed() const;
    engine::Routine KeepTheHudOff();
    engine::Routine BootTimer();

    bool sensitivityActive_ = false;
    float sensitivity_ = 0;
    engine::Vector3 moveDirection_{0, 0, 0};
    float playerSpeed_ = 0;
    engine::RoutineHandle hudOffRoutine_;
    engine::RoutineHandle bootRoutine_;
};
