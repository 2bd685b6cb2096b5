/*
 * Keeps the free-camera toggle, the shared config, the preferences and the camera script in
 * agreement. Start passes the config's value to the toggle and the script; after that a click
 * travels from the toggle through OnToggleChanged to the other three. The panel methods only swap
 * which menu is visible.
 */
#include "src/player/FreeCameraSettings.h"

#include "engine/app/Prefs.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Toggle.h"
#include "src/common/PrefKeys.h"
#include "src/player/CameraScript.h"
#include "src/player/FreeCameraConfig.h"

using namespace engine;

VORTELAK_COMPONENT(FreeCameraSettings);

void FreeCameraSettings::Reflect(TypeBuilder<FreeCameraSettings>& t) {
    VORTELAK_REQUIRED_FIELDS(t, cameraConfig, freeCameraToggle);
    VORTELAK_FIELDS(t, pauseMenuPanel, freeCamMenuPanel);
    VORTELAK_METHODS(t, OpenFreeCameraMenu, CloseFreeCameraMenu, OnToggleChanged);
}

void FreeCameraSettings::Start() {
    if (cameraConfig && freeCameraToggle) {
        // Set without notifying and before the listener is added, so showing the loaded state does
        // not write it back to the preferences.
        freeCameraToggle->SetIsOnWithoutNotify(cameraConfig->freeCameraMode);
        freeCameraToggle->onValueChanged.AddListener(*this, [this](bool on) { OnToggleChanged(on); });
    }
    // Kept apart from the toggle's block, so the camera gets its mode even in a scene without a
    // toggle.
    if (cameraConfig)
        if (CameraScript* cs = FindObjectOfType<CameraScript>())
            cs->SetCameraMode(cameraConfig->freeCameraMode);
}

void FreeCameraSettings::OpenFreeCameraMenu() {
    if (pauseMenuPanel) pauseMenuPanel->SetActive(false);
    if (freeCamMenuPanel) freeCamMenuPanel->SetActive(true);
}

void FreeCameraSettings::CloseFreeCameraMenu() {
    if (freeCamMenuPanel) freeCamMenuPanel->SetActive(false);
    if (pauseMenuPanel) pauseMenuPanel->SetActive(true);
}

void FreeCameraSettings::OnToggleChanged(bool isChecked) {
    if (cameraConfig) cameraConfig->freeCameraMode = isChecked;
    // FreeCameraConfig::OnEnable reads this key back, taking a nonzero number as on.
    Prefs::SetInt(PrefKeys::FreeCameraMode, isChecked ? 1 : 0);
    Prefs::Save();
    if (CameraScript* cs = FindObjectOfType<CameraScript>()) cs->SetCameraMode(isChecked);
    Log::Info(std::string("Serbest Kamera Modu (Tik Durumu): ") + (isChecked ? "True" : "False"));
}
