#pragma once
// The results screen of a won run: frees the cursor and, on Enter, Space, a click or its button,
// goes back to the main menu (or, in a build without one, starts the school again).
#include "engine/core/Behaviour.h"
#include "engine/core/ReflectFwd.h"

class ResultsScreenScript : public engine::Behaviour {
public:
    static void Reflect(engine::TypeBuilder<ResultsScreenScript>& t);

    /// Frees and shows the cursor the school had locked.
    void Start() override;
    /// Enter, Space or the left mouse button pressed this frame goes on.
    void Update() override;
    /// Loads "MainMenu", or "School" with a warning when there is no menu scene (once per screen).
    void PlayAgain();

private:
    bool leaving = false;
};
