#pragma once
// First-run set-up of the options: when they were never set, the options panel is opened for the
// rest of one frame with the menu's canvas switched off (nothing flashes), so the panel marks the
// options as set and writes the scene's default control values into the store.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "engine/core/Routine.h"

namespace engine {
class Canvas;
}

class DefaultSettingsScript : public engine::Behaviour {
public:
    /// The options panel.
    engine::Ref<engine::GameObject> options;
    /// The canvas the panel is drawn on, switched off while the panel is open for its one frame.
    engine::Ref<engine::Canvas> canvas;

    static void Reflect(engine::TypeBuilder<DefaultSettingsScript>& t);

    void Start() override;
    /// Waits for the end of this frame, then switches the canvas on and closes the panel.
    engine::Routine CloseOptions();
};
