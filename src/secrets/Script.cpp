/*
 * Dresses the room once in Awake, then waits for the player and leaves when the line has ended.
 * The stored Null result decides the objects, the clip and the way out. The trigger hands over to
 * Update through the played flag: until it is set, Update does nothing.
 */
#include "src/secrets/Script.h"

#include "engine/app/App.h"
#include "engine/app/Prefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "src/common/PrefKeys.h"
#include "src/common/SceneNames.h"
#include "src/common/Tags.h"

using namespace engine;

namespace {
bool NullDefeated() { return Prefs::GetInt(PrefKeys::NullDefeated, 0) != 0; }
void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
} // namespace

Script::Script() = default;
Script::~Script() = default;

void Script::Reflect(TypeBuilder<Script>& t) {
    VORTELAK_REQUIRED_FIELDS(t, audioDevice);
    VORTELAK_FIELDS(t, audios, renderer, fakemorvo, banana, apple, morvoSprite, played);
}

void Script::Awake() {
    renderer = GetComponent<SpriteRenderer>();
    // Returning here leaves the objects as the scene placed them; the swap below is only for a
    // defeated Null.
    if (Prefs::GetInt(PrefKeys::NullDefeated, 0) <= 0) return;
    SetActive(fakemorvo, false);
    if (renderer) renderer->SetEnabled(false);
    SetActive(morvoSprite, true);
    SetActive(banana, false);
    SetActive(apple, true);
}

void Script::OnTriggerEnter(Collider& other) {
    if (other.gameObject().name != ObjectNames::Player || played) return;
    Prefs::SetInt(PrefKeys::ClassicSecret, 1);
    const size_t pick = NullDefeated() ? 1 : 0;
    if (audioDevice) {
        // Checks both the list's length and the entry, so a scene with one clip or an empty slot
        // logs a warning instead of failing.
        if (pick < audios.size() && audios[pick]) {
            audioDevice->clip = audios[pick];
            audioDevice->Play();
        } else {
            Log::Warning("Script: the secret room has no clip " + std::to_string(pick) +
                         " in \"audios\"; give it two clips in the scene.");
        }
    }
    // Set even when no clip was found, so the room still ends: Update leaves as soon as the device
    // is not playing.
    played = true;
}

void Script::Update() {
    // Without a device there is nothing to wait for, so the room does not keep the player forever.
    if (!played || (audioDevice && audioDevice->isPlaying())) return;
    if (NullDefeated() || App::isEditor()) {
        // The menu does not free the pointer itself, and the room's player had locked it.
        Cursor::lockState = CursorLockMode::None;
        Cursor::visible = true;
        if (Engine* e = Engine::Get()) e->LoadScene(SceneNames::MainMenu);
    } else {
        App::Quit();
    }
}

VORTELAK_COMPONENT(Script);
