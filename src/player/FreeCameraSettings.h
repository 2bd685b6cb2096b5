#pragma once
// The free-camera toggle of the pause menu and its sub-menu.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class GameObject;
class Toggle;
} // namespace engine

class FreeCameraConfig;

class FreeCameraSettings : public engine::Behaviour {
public:
    engine::Ref<FreeCameraConfig> cameraConfig;
    engine::Ref<engine::Toggle> freeCameraToggle;
    engine::Ref<engine::GameObject> pauseMenuPanel;
    engine::Ref<engine::GameObject> freeCamMenuPanel;

    static void Reflect(engine::TypeBuilder<FreeCameraSettings>& t);

    void Start() override;

    /// Hides the pause menu panel and shows the free-camera panel.
    void OpenFreeCameraMenu();
    /// Hides the free-camera panel and shows the pause menu panel.
    void CloseFreeCameraMenu();
    /// Applies the toggle's state to the shared settings and the scene's camera.
    void OnToggleChanged(bool isChecked);
};
