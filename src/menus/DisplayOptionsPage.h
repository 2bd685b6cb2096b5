#pragma once
// The Display page of the options: window mode, window size, vertical sync, frame cap and interface
// size. Each button steps its setting to the next value, which is stored and handed to the window
// loop at once; the labels show what the engine has, so a mode the display refused shows the one kept,
// in the current language (they are shown again every frame).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "engine/core/Screen.h"

#include <vector>

namespace engine {
class Text;
class Toggle;
} // namespace engine

class DisplayOptionsPage : public engine::Behaviour {
public:
    engine::Ref<engine::Text> modeText;
    engine::Ref<engine::Text> sizeText;
    engine::Ref<engine::Text> capText;
    engine::Ref<engine::Text> renderText;
    engine::Ref<engine::Text> scaleText;
    engine::Ref<engine::Toggle> vsyncToggle;

    static void Reflect(engine::TypeBuilder<DisplayOptionsPage>& t);

    void Start() override;
    void OnEnable() override;
    void Update() override;

    /// Windowed, borderless, fullscreen, then windowed again.
    void NextMode();
    /// The next smaller size of the list (the largest after the smallest).
    void NextSize();
    /// Off, 30, 60, 120, 144, 240 frames per second, then off again.
    void NextCap();
    /// Steps the 3D resolution to the next of kRenderScales.
    void NextRenderScale();
    /// Interface size: automatic, extra large, large, medium, small ("UiSize" 0 to 4), then automatic.
    void NextScale();
    /// Stores and applies vertical sync.
    void SetVSync(bool on);

    /// The sizes offered: the display's modes and the window's present size, largest first.
    static std::vector<engine::Resolution> SizeChoices();

private:
    void Commit(const struct DisplayChoice& c);
    void ShowValues();
};
