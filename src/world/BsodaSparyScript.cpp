/*
 * Start and Update both go through Fly, which rebuilds the velocity from the current facing and
 * speed, so a change to either takes effect at the next call. Update also counts down to the
 * removal.
 */
#include "src/world/BsodaSparyScript.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

void BsodaSparyScript::Reflect(TypeBuilder<BsodaSparyScript>& t) { VORTELAK_FIELDS(t, speed); }

void BsodaSparyScript::Start() {
    rb = GetComponent<Rigidbody>();
    if (!rb)
        Log::Warning("BsodaSparyScript on \"" + gameObject().name +
                     "\": no Rigidbody on the jet, so it cannot fly; add one to its template");
    Fly();
    lifeSpan = kLifeSpan;
}

void BsodaSparyScript::Update() {
    Fly();
    lifeSpan -= Time::delta();
    // destroyPending keeps a second removal from being requested while the first is still
    // outstanding.
    if (lifeSpan < 0 && !gameObject().destroyPending()) Destroy(&gameObject());
}

void BsodaSparyScript::Fly() {
    // Without a body the jet stays where it is, but its lifetime still runs out.
    if (rb) rb->SetVelocity(transform().forward() * speed);
}

VORTELAK_COMPONENT(BsodaSparyScript);
