// The bot and the hugging robot. Hugged, it can do nothing but wait, and that time does not count
// against the spot it was walking to. Let go (he has stood still a second), or with him driving
// straight at it, it side-steps out of his line at a run for a moment: he cannot steer while
// driving, so he has to stop and turn, and the bot gets out of his reach. Once he sees it from
// further off he re-aims at it every frame and the side-step seldom saves it; his hug then carries
// it on along his line until a wall stops him. A carry away from the hunting teacher is a lift;
// the scissors and the boots are kept for one towards it, or for a hug that only holds the bot up
// (AutoplayBotItems.cpp).
#include "src/bot/AutoplayBot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "src/bot/BotText.h"
#include "src/common/InputNames.h"
#include "src/game/GameControllerScript.h"
#include "src/player/PlayerScript.h"

#include <cmath>

using namespace engine;

namespace {
/// Seconds of side-stepping after a hug or when he comes straight on.
constexpr float kDodgeSeconds = 0.8f;
/// He counts as coming straight on within this many units and degrees of his facing, faster than
/// the speed (units/s) at which he hugs.
constexpr float kComingWithin = 14.0f;
constexpr float kComingCone = 12.0f;
constexpr float kHugSpeed = 5.0f;
/// A hug counts as carrying the bot towards the teacher when the carry and the way to the teacher
/// make an angle whose cosine is above this.
constexpr float kTowardsTeacher = -0.2f;
} // namespace

GameObject* AutoplayBot::FirstPrize() const {
    GameObject* robot = gc_ ? gc_->firstPrize.get() : nullptr;
    return robot && robot->activeInHierarchy() ? robot : nullptr;
}

bool AutoplayBot::HugHurts(const Vector3& pos, const Vector3& robot) const {
    GameObject* teacher = Teacher();
    if (!teacher) return true; // it only holds the bot up
    // His hug carries the bot on along the line from him to it, until a wall stops him.
    const Vector3 t = teacher->transform().position();
    const glm::vec2 carry = glm::vec2(pos.x - robot.x, pos.z - robot.z);
    const glm::vec2 toTeacher = glm::vec2(t.x - pos.x, t.z - pos.z);
    const float lc = glm::length(carry), lt = glm::length(toTeacher);
    if (lc < 1e-3f || lt < 1e-3f) return true;
    return glm::dot(carry, toTeacher) / (lc * lt) > kTowardsTeacher;
}

bool AutoplayBot::DodgeFirstPrize(const Vector3& pos, float dt) {
    GameObject* robot = FirstPrize();
    if (!robot || !player_) {
        dodge_ = 0;
        Input::SetVirtualAxis(Axes::Strafe, 0);
        return false;
    }
    const Transform& rt = robot->transform();
    // Swept as well, the sweeper's carry wins and the controls work at a third: the bot walks on (a
    // hug beside the idle sweeper in his closet would otherwise hold it for good).
    if (player_->hugging && !player_->bootsActive && !player_->sweeping) {
        // Carried: the controls do nothing, and the spot's clock waits.
        if (!hugged_) Log::Info("autoplay: hugged by the robot at " + BotText::Where(rt.position()) + ".");
        hugged_ = true;
        dodge_ = kDodgeSeconds;
        targetSince_ += dt;
        ReleaseControls();
        Input::SetVirtualAxis(Axes::Strafe, 0);
        stuck_.Reset(pos);
        return true;
    }
    if (hugged_) {
        Log::Info("autoplay: let go by the robot at " + BotText::Where(rt.position()) + ".");
        // Set down at a wall, most likely a hall's end: the bot looks at the teacher's place again
        // at once rather than keep a flight chosen before the carry.
        teacherCheckIn_ = 0;
        fleeCooldown_ = 0;
    }
    hugged_ = false;
    const NavMeshAgent* agent = robot->GetComponent<NavMeshAgent>();
    const float speed = agent ? glm::length(agent->velocity()) : 0.0f;
    const Vector3 toBot = pos - rt.position();
    const float bearing = BotMath::DeltaYaw(BotMath::YawOf(rt.forward()), BotMath::YawOf(toBot));
    if (dodge_ <= 0 && speed > kHugSpeed && BotMath::FlatDistance(pos, rt.position()) < kComingWithin &&
        std::fabs(bearing) < kComingCone && !player_->bootsActive)
        dodge_ = kDodgeSeconds;
    if (dodge_ <= 0) {
        Input::SetVirtualAxis(Axes::Strafe, 0);
        return false;
    }
    dodge_ -= dt;
    // Out of his line on the side the bot already leans to.
    const Vector3 side = rt.right() * (bearing >= 0 ? 1.0f : -1.0f);
    const Transform& me = player_->transform();
    Input::SetVirtualAxis(Axes::Forward, glm::dot(side, me.forward()));
    Input::SetVirtualAxis(Axes::Strafe, glm::dot(side, me.right()));
    Input::SetVirtualAxis("Mouse X", 0);
    Input::SetVirtualButton("Run", player_->stamina > 0 && !PrincipalSees());
    targetSince_ += dt;
    stuck_.Reset(pos);
    return true;
}
