/*
 * Start attaches a listener to the Button on the same object; a click or a reflected call then
 * runs the link method. Without a Button, only the reflected call remains.
 */
#include "src/menus/LinkButton.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"

using namespace engine;

void LinkButton::Reflect(TypeBuilder<LinkButton>& t) {
    VORTELAK_FIELDS(t, youtubeUrl);
    VORTELAK_METHODS(t, OpenYouTubeLink);
}

void LinkButton::Start() {
    auto* button = GetComponent<Button>();
    if (!button) {
        Log::Error("Bu objenin üzerinde Button bileşeni yok!");
        return;
    }
    button->onClick.AddListener(*this, [this] { OpenYouTubeLink(); });
}

void LinkButton::OpenYouTubeLink() {
    Log::Info("KESİN ÇALIŞTI - Link: " + youtubeUrl);
    // Runs before the empty test, so a click with no address also resets the time scale.
    Time::timeScale = 1.0f;
    if (!youtubeUrl.empty()) App::OpenURL(youtubeUrl);
}

VORTELAK_COMPONENT(LinkButton);
