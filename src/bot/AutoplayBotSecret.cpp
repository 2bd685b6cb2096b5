// The bot in the secret room: touching the secret wall ends the run there (a path along the east
// hall or the robot's hug can take the bot into it). It records the run as "secret" and walks
// straight ahead into the room, whose own trigger takes the game back to the main menu, where the
// run's summary is written.
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "src/bot/AutoplayBot.h"
#include "src/bot/BotInputSource.h"
#include "src/bot/BotText.h"

using namespace engine;

void AutoplayBot::EnterSecretRoom() {
    AutoplayRun& r = Record();
    if (!r.decided()) {
        r.outcome = "secret";
        Log::Info("autoplay: the secret wall ended the run after " + BotText::Fixed(r.playSeconds) +
                  " s of play with " + std::to_string(r.notebooks) + " notebooks.");
    }
    secretRoom_ = true;
    BotInputSource::Get().Attach();
    Log::Info("autoplay: in the secret room; walks into it.");
}

void AutoplayBot::WalkIntoSecretRoom() {
    // The room lies straight ahead of where the player stands at its start.
    Input::SetVirtualAxis("Forward", 1);
}
