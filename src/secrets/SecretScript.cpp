/*
 * Both methods are registered by name in Reflect, which lets scene events call them: one asks the
 * engine for a scene, the other rewrites a stored flag.
 */
#include "src/secrets/SecretScript.h"

#include "engine/app/Prefs.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "src/common/PrefKeys.h"
#include "src/common/SceneNames.h"

using namespace engine;

void SecretScript::Reflect(TypeBuilder<SecretScript>& t) { VORTELAK_METHODS(t, LoadScene, unKillNull); }

void SecretScript::LoadScene() {
    if (Engine* e = Engine::Get()) e->LoadScene(SceneNames::Secret);
}

void SecretScript::unKillNull() {
    // Only the flag is written; no save is requested in this call.
    Prefs::SetInt(PrefKeys::NullDefeated, 0);
    Log::Info("Null geri döndü: \"NullDefeated\" sıfırlandı.");
}

VORTELAK_COMPONENT(SecretScript);
