/*
 * Handles a notebook from click to consequence. Each frame first advances the endless-mode return
 * and then tests the click; a hit leads to Pickup, which hides the notebook, tells the controller,
 * starts the pop-up and creates a learning-game object. From there `noMath` chooses whether the
 * penalty is applied at once or a MathGameScript receives the controller and teacher. `up` and
 * `respawnTime` link the pickup to the later return.
 */
#include "src/learning/NotebookScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "src/common/AimRay.h"
#include "src/common/Modes.h"
#include "src/common/Tags.h"
#include "src/game/GameControllerScript.h"
#include "src/game/TeacherLink.h"
#include "src/learning/MathGameScript.h"
#include "src/learning/NotebookPopupAnim.h"

#include <limits>
#include <typeinfo>

using namespace engine;

namespace {
constexpr int kStoryHuntAgainFrom = 12;
constexpr int kDirectHuntAt = 2;
constexpr float kDirectAnger = 0.5f;
constexpr float kGlitchHearing = 7.0f;
} // namespace

void NotebookScript::Reflect(TypeBuilder<NotebookScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, gc, msc, player, learningGame);
    VORTELAK_FIELDS(t, openingDistance, respawnTime, up, noMath, audioDevice);
}

void NotebookScript::Start() { up = true; }

void NotebookScript::Update() {
    ReturnStep();
    ClickStep();
}

void NotebookScript::ReturnStep() {
    if (!gc || gc->mode != Modes::Endless) return;
    if (respawnTime > 0) {
        // Time spent near the notebook pauses the countdown without resetting it. The distance
        // includes height: for a player at height 4, a notebook hidden at -20 is 24 units below,
        // so about 55 units sideways already exceeds 60.
        if (PlayerDistance() > kRespawnDistance) respawnTime -= Time::delta();
    } else if (!up) {
        SetHeight(kReturnHeight);
        up = true;
        if (audioDevice && !audioDevice->isPlaying()) audioDevice->Play();
    }
}

void NotebookScript::ClickStep() {
    // A click made while the time scale is 0 is dropped, not kept for later.
    if (!Input::GetMouseButtonDown(0) || Time::timeScale == 0.0f) return;
    AimHit hit;
    if (!CastAimRay(hit)) return;
    // Any notebook under the aim will do: every notebook within reach of the player is collected.
    if (hit.Tagged(Tags::Notebook) && PlayerDistance() < openingDistance) Pickup();
}

void NotebookScript::Pickup() {
    SetHeight(kHiddenHeight);
    up = false;
    respawnTime = kRespawnSeconds;
    // CollectNotebook comes before every notebooks() test here and in DirectPath, so those tests
    // see the controller's state after this pickup.
    if (gc) gc->CollectNotebook();
    TriggerScenePopup();
    if (gc && gc->notebooks() >= kStoryHuntAgainFrom && gc->mode == Modes::Story) gc->ActivateSpoopMode();
    GameObject* game = CreateLearningGame();
    if (noMath)
        DirectPath(game);
    else
        LearningPath(game);
}

void NotebookScript::TriggerScenePopup() {
    for (NotebookPopupAnim* popup : FindObjectsOfType<NotebookPopupAnim>(true)) {
        // The typeid test demands the exact class, so a subclass of NotebookPopupAnim is passed
        // over too. The first exact match ends the search, even if ShowVortelakPopup then declines
        // to show it.
        if (typeid(*popup) != typeid(NotebookPopupAnim)) continue; // a kind of its own, not this one
        Log::Info("Kral! Popup bulundu ve tetikleniyor!");
        popup->ShowVortelakPopup();
        return;
    }
    Log::Error("Hata! Sahnede NotebookPopupAnim bileşeni olan hiçbir obje bulunamadı!");
}

GameObject* NotebookScript::CreateLearningGame() {
    if (learningGame) return Instantiate(learningGame.get());
    Log::Error("NotebookScript (" + gameObject().name +
               "): no learningGame template; a bare learning game stands in. Set it to {\"prefab\": "
               "\"LearningGame\"}.");
    return CreateGameObject("LearningGame");
}

void NotebookScript::DirectPath(GameObject* game) {
    if (msc && msc->isActiveAndEnabled() && gc && gc->style == Styles::Glitch && player)
        msc->Hear(player->position(), kGlitchHearing);
    // The hunt starts at exactly 2 notebooks, while the anger of 0.5 is added at 2 and at each
    // later pickup on this path. A count of 3 therefore adds anger without activating the mode
    // again.
    if (gc && gc->notebooks() == kDirectHuntAt) gc->ActivateSpoopMode();
    if (gc && gc->notebooks() >= kDirectHuntAt && msc) msc->GetAngry(kDirectAnger);
    // The learning game was created even though no maths is played, so it is handed to the
    // controller here, or destroyed when there is none.
    if (gc)
        gc->DeactivateLearningGame(game);
    else
        Destroy(game);
}

void NotebookScript::LearningPath(GameObject* game) {
    auto* math = game->GetComponent<MathGameScript>();
    if (!math) {
        Log::Error("NotebookScript (" + gameObject().name + "): the learning game \"" + game->name +
                   "\" has no MathGameScript on its root; one is added. Put it on the template's root.");
        math = game->AddComponent<MathGameScript>();
    }
    // Assigned on this instance after the component is found or added, replacing whatever
    // references the template carried.
    math->gc = gc;
    math->morvoScript = msc;
}

float NotebookScript::PlayerDistance() const {
    // Infinity makes a missing player fail the reach test, so nothing is collected, yet pass the
    // respawn test, so the countdown still runs.
    if (!player) return std::numeric_limits<float>::infinity();
    return Distance(transform().position(), player->position());
}

void NotebookScript::SetHeight(float y) {
    Vector3 p = transform().position();
    p.y = y;
    transform().SetPosition(p);
}

VORTELAK_COMPONENT(NotebookScript);
