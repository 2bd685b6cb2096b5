#pragma once
// The unlock step of the results screen: a won run records the boss fight as unlocked, in
// "boss_save.json" and in the preference store. It runs by itself before the screen's first frame.
#include "engine/core/Behaviour.h"
#include "engine/core/ReflectFwd.h"

class GameCompleteManager : public engine::Behaviour {
public:
    static void Reflect(engine::TypeBuilder<GameCompleteManager>& t);

    /// Runs UnlockBossFight.
    void Start() override;
    /// Writes the 26-byte "boss_save.json" into the player's data folder (a failure is logged), then
    /// sets "BossUnlocked" to 1 and saves the store either way.
    void UnlockBossFight();
};
