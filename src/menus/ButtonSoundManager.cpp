/*
 * Looks up the Button and AudioSource of its object in Awake, then has Start route clicks to
 * PlayClickSound.
 */
#include "src/menus/ButtonSoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"

using namespace engine;

void ButtonSoundManager::Reflect(TypeBuilder<ButtonSoundManager>& t) {
    VORTELAK_FIELDS(t, clickSound);
    VORTELAK_METHODS(t, PlayClickSound);
}

void ButtonSoundManager::Awake() {
    button_ = GetComponent<Button>();
    source_ = GetComponent<AudioSource>();
    if (source_) {
        // Keeps the source quiet until a click; blend 0 makes the sound independent of the
        // listener's position.
        source_->playOnAwake = false;
        source_->spatialBlend = 0;
    }
}

void ButtonSoundManager::Start() {
    if (button_) button_->onClick.AddListener(*this, [this] { PlayClickSound(); });
}

void ButtonSoundManager::PlayClickSound() {
    // Checked on each call, so an incomplete setup warns at every click.
    if (clickSound && source_)
        source_->PlayOneShot(clickSound);
    else
        Log::Warning("Click Sound veya AudioSource atanmamış!");
}

VORTELAK_COMPONENT(ButtonSoundManager);
