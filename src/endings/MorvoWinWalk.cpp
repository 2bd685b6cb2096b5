/*
 * Moves the player by setting its transform directly, in routines that advance one step a frame.
 * From a yaw of 90 the first leg runs at 80 and the second at 250.
 */
#include "src/endings/MorvoWinWalk.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace MorvoWinWalk {

void Turn(Transform& t, float degrees) {
    Vector3 e = t.eulerAngles();
    e.y += degrees;
    t.SetEulerAngles(e);
}

Routine Leg(Ref<Transform> player, float speed) {
    float timer = 0;
    while (timer < kLegSeconds) {
        // Tested again each frame, because the player can vanish while the routine waits.
        if (!player) co_return;
        player->SetPosition(player->position() + player->forward() * (speed * Time::delta()));
        timer += Time::delta();
        co_await NextFrame{};
    }
}

Routine Walk(Ref<Transform> player, float speed) {
    if (!player) co_return;
    Turn(*player, kFirstTurn);
    co_await Leg(player, speed);
    if (!player) co_return;
    Turn(*player, kSecondTurn);
    co_await Leg(player, speed);
}

} // namespace MorvoWinWalk
