// The bot and the principal: he gives a detention for a rule broken in his sight, and the office
// it locks the bot into is where the teacher comes next. So the bot keeps to the rules he can see:
// it does not run, nor drink, while he has it in sight.
#include "src/bot/AutoplayBot.h"

#include "engine/core/GameObject.h"
#include "src/characters/CharacterSight.h"
#include "src/game/GameControllerScript.h"
#include "src/player/PlayerScript.h"

using namespace engine;

bool AutoplayBot::PrincipalSees() const {
    GameObject* principal = gc_ ? gc_->principal.get() : nullptr;
    if (!principal || !principal->activeInHierarchy() || !player_) return false;
    // The ray he looks along: from where he stands to the player.
    const Vector3 at = principal->transform().position();
    return SightMeetsPlayer(at, player_->transform().position() - at);
}
