#pragma once
// A main-menu button that starts a run: it stores its mode under "CurrentMode", flushes the store
// and loads its play scene in the background.
#include "engine/core/Behaviour.h"
#include "engine/core/ReflectFwd.h"

#include <string>
#include <string_view>

class StartButton : public engine::Behaviour {
public:
    enum class Mode { Story, SakinMod, KaranlıkMod, BossFight, TirvninTaKendisi };

    Mode currentMode = Mode::Story;
    /// The scene to start; a path with folders and an extension names its last part.
    std::string sceneName;

    static void Reflect(engine::TypeBuilder<StartButton>& t);

    /// Stores the mode and loads the scene (logged, and nothing loaded, when none is named).
    void StartGame();

    /// The string a mode stores; empty for a value outside the table.
    static std::string_view ModeKey(Mode m);
    /// "Levels/School.unity" -> "School": the text after the last separator, up to its last '.'.
    static std::string SceneFileName(const std::string& path);
};

VORTELAK_ENUM(StartButton::Mode, "Story", "SakinMod", "KaranlıkMod", "BossFight", "TirvninTaKendisi")
