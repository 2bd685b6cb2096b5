/*
 * A trigger contact and a mouse press both end in Open, which writes two preference flags, saves
 * them and then asks for the scene.
 */
#include "src/secrets/SecretWall.h"

#include "engine/app/Prefs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "src/common/PrefKeys.h"
#include "src/common/SceneNames.h"
#include "src/common/Tags.h"
#include "src/player/PlayerScript.h"

using namespace engine;

void SecretWall::Reflect(TypeBuilder<SecretWall>&) {}

void SecretWall::OnTriggerEnter(Collider& other) {
    const GameObject& go = other.gameObject();
    // One passing test is enough: an untagged object named "PlayerBody" gets through by its name.
    // The component lookup runs only when the tag and the name have both failed.
    if (other.CompareTag(Tags::Player) || go.name.find(ObjectNames::Player) != std::string::npos ||
        go.GetComponent<PlayerScript>())
        Open();
}

void SecretWall::OnMouseDown() { Open(); }

void SecretWall::Open() {
    Prefs::SetInt(PrefKeys::NullDefeated, 1);
    Prefs::SetInt(PrefKeys::BossFightUnlocked, 1);
    // Saved ahead of the scene request, so the save does not depend on this object outliving the
    // load.
    Prefs::Save();
    Log::Info("Gizli duvar açıldı: \"Secret\" yükleniyor.");
    if (Engine* e = Engine::Get()) e->LoadScene(SceneNames::Secret);
}

VORTELAK_COMPONENT(SecretWall);
