#pragma once
// The main menu's two-entry style carousel ("normal", "glitch"): it starts on the stored style (the
// first entry when the stored one is not in the list, which it then overwrites) and stores and
// flushes every step.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

class StyleSelectController : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> styleSelectPanel;
    engine::Ref<engine::GameObject> styleSelect2Panel;
    /// Fixed by the game, not by the scene.
    const std::vector<std::string> availableStyles;
    int currentIndex = 0;

    StyleSelectController();
    static void Reflect(engine::TypeBuilder<StyleSelectController>& t);

    /// Finds the stored style in the list (position 0 when absent) and stores it.
    void Start() override;
    /// The next entry, wrapping to the first; stored and flushed.
    void NextStyle();
    /// The previous entry, wrapping to the last; stored and flushed.
    void PrevStyle();
    /// Hides the second style page and shows the first (each when present).
    void BackToStyleSelect1();

private:
    void Save();
};
