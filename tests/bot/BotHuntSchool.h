#pragma once
// The real school with a touring bot (the teacher kept out) for the bot's tests with the school's
// other characters: the hall doors open, the hunt on and every character but the ones a test keeps
// put back to sleep, so only those get in the way of what is measured.
#include "Fixture.h"
#include "src/bot/AutoplayBot.h"
#include "src/game/GameControllerScript.h"
#include "src/player/PlayerScript.h"

#include <algorithm>
#include <initializer_list>

namespace bottest {

struct HuntSchool {
    vtest::Fixture f;
    PlayerScript* player = nullptr;
    GameControllerScript* gc = nullptr;
    AutoplayBot* bot = nullptr;

    /// Loads it with the characters in `awake` (the controller's objects) left awake; false when the
    /// school, its player, controller or bot is missing.
    bool Open(std::initializer_list<engine::Ref<engine::GameObject> GameControllerScript::*> awake) {
        AutoplayOptions tour;
        tour.everySpot = true;
        tour.teacherOff = true;
        AutoplayBot::Install(tour);
        f.LoadScene("School");
        AutoplayBot::Uninstall();
        player = engine::FindObjectOfType<PlayerScript>();
        gc = engine::FindObjectOfType<GameControllerScript>();
        engine::GameObject* botObject = f.Find("Autoplay Bot");
        bot = botObject ? botObject->GetComponent<AutoplayBot>() : nullptr;
        if (!player || !gc || !bot) return false;
        gc->SetNotebooks(2); // the hall doors open
        f.Step(10);
        gc->ActivateSpoopMode();
        for (auto field : {&GameControllerScript::principal, &GameControllerScript::crafters,
                           &GameControllerScript::playtime, &GameControllerScript::gottaSweep,
                           &GameControllerScript::bully, &GameControllerScript::firstPrize}) {
            engine::GameObject* who = (gc->*field).get();
            if (who && std::find(awake.begin(), awake.end(), field) == awake.end()) who->SetActive(false);
        }
        return true;
    }
};

} // namespace bottest
