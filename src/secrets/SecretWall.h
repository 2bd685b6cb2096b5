#pragma once
// The secret wall: touched by the player (its trigger volume) or clicked (its collider, from any
// distance), it marks the Null as defeated and the boss fight as unlocked and opens "Secret".
#include "engine/core/Behaviour.h"
#include "engine/core/ReflectFwd.h"

class SecretWall : public engine::Behaviour {
public:
    static void Reflect(engine::TypeBuilder<SecretWall>& t);

    /// Goes on for a collider tagged "Player", on an object whose name contains "Player", or one
    /// that carries a PlayerScript.
    void OnTriggerEnter(engine::Collider& other) override;
    /// A left click on the wall goes on without any test.
    void OnMouseDown() override;

private:
    /// Sets "NullDefeated" and "BossFightUnlocked" to 1, saves the store and loads "Secret".
    void Open();
};
