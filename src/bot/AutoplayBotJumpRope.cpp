// The bot in Playtime's jump rope: it stands still, watches the rope and jumps with Space when the
// rope is about half way, so the view is high in the air when the rope arrives.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "src/bot/AutoplayBot.h"
#include "src/bot/BotInputSource.h"
#include "src/bot/BotText.h"
#include "src/characters/JumpRopeScript.h"
#include "src/player/PlayerScript.h"

using namespace engine;

namespace {
// Seconds before the rope arrives at which the bot jumps: a Space jump stays above the rope's
// height from about 0.05 s to 1.2 s after it starts.
constexpr float kJumpLead = 0.5f;
} // namespace

bool AutoplayBot::PlayJumpRope(const Vector3& pos, float dt) {
    if (!player_->jumpRope) {
        if (ropeGame_) {
            ropeGame_ = false;
            Log::Info("autoplay: out of the jump rope at " + BotText::Fixed(Elapsed()) + " s.");
        }
        return false;
    }
    if (!ropeGame_) {
        ropeGame_ = true;
        ropeJumped_ = false;
        Log::Info("autoplay: in Playtime's jump rope near " + BotText::Where(pos) + " at " +
                  BotText::Fixed(Elapsed()) + " s.");
    }
    ReleaseControls();
    // The game holds the player: neither the way nor the time to the spot counts meanwhile.
    stuck_.Reset(pos);
    targetSince_ += dt;
    const JumpRopeScript* rope =
        player_->jumpRopeScreen ? player_->jumpRopeScreen->GetComponent<JumpRopeScript>() : nullptr;
    if (!rope) return true;
    if (rope->ropeHit) {
        ropeJumped_ = false;
    } else if (!ropeJumped_ && rope->ropePosition <= kJumpLead) {
        ropeJumped_ = true;
        BotInputSource::Get().PressKey("space");
    }
    return true;
}
