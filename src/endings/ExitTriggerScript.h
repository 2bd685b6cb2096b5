#pragma once
// The trigger volume behind the exits that ends a won run: the player walking in with at least
// seven notebooks records the win and goes to the results (or to the secret scene when the scene
// data says too many notebooks were failed).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

class GameControllerScript;

class ExitTriggerScript : public engine::Behaviour {
public:
    /// Notebooks the player must hold for the exit to end the run.
    static constexpr int kRequiredNotebooks = 7;
    /// Failed notebooks from which the exit leads to the secret scene instead.
    static constexpr int kSecretFailed = 7;

    engine::Ref<GameControllerScript> gc;

    static void Reflect(engine::TypeBuilder<ExitTriggerScript>& t);

    /// Stores "ClassicWon" and loads "Results" (or "Secret") for the player with enough notebooks.
    void OnTriggerEnter(engine::Collider& other) override;
};
