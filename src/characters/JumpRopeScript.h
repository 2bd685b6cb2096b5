#pragma once
// The jump-rope game on its screen, which the player shows on touching Playtime. After a wait the
// rope swings and arrives 1 s later; the player's view must then be more than 0.2 off the ground
// (a click lifts it to 4.5, Space jumps from the ground, the camera pulls it down). One good jump
// ends the game; a miss starts it again after 2 s.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Animator;
class Text;
} // namespace engine

class CameraScript;
class PlayerScript;
class PlaytimeScript;

class JumpRopeScript : public engine::Behaviour {
public:
    /// Seconds before the first swing, after a miss, and after a good jump.
    static constexpr float kFirstDelay = 1.0f;
    static constexpr float kMissDelay = 2.0f;
    static constexpr float kJumpDelay = 0.5f;
    /// Seconds a swing takes to reach the player.
    static constexpr float kSwingTime = 1.0f;
    /// The view's height off the ground after a click, and the least that clears the rope.
    static constexpr float kClickHeight = 4.5f;
    static constexpr float kClearHeight = 0.2f;
    /// The rope animator's trigger that starts a swing.
    static constexpr const char* kSwingTrigger = "ActivateJumpRope";

    /// Shows the jumps followed by "/5".
    engine::Ref<engine::Text> jumpCount;
    engine::Ref<engine::Animator> rope;
    /// Its jumpHeight is the view's height off the ground during the game.
    engine::Ref<CameraScript> cs;
    engine::Ref<PlayerScript> ps;
    engine::Ref<PlaytimeScript> playtime;
    /// Good jumps in this game.
    int jumps = 0;
    /// Seconds before the next swing starts.
    float jumpDelay = 0;
    /// Seconds until the swinging rope reaches the player.
    float ropePosition = 0;
    /// No swing is in flight.
    bool ropeHit = true;
    /// A swing has been started.
    bool jumpStarted = false;

    static void Reflect(engine::TypeBuilder<JumpRopeScript>& t);

    void OnEnable() override;
    void Update() override;

private:
    void Succeed();
    void Fail();
    void ShowCount();
    /// Puts the camera's view on the ground, not falling: each try starts alike.
    void Ground();
};
