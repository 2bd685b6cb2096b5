/*
 * Update runs two independent countdowns on game time: timeLeft leads to the single Ring, lifeSpan
 * to the removal of the object.
 */
#include "src/world/AlarmClockScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "src/game/TeacherLink.h"

using namespace engine;

void AlarmClockScript::Reflect(TypeBuilder<AlarmClockScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, ring, audioDevice);
    VORTELAK_FIELDS(t, timeLeft, morvo);
}

void AlarmClockScript::Start() {
    // Replaces any value the scene gave this field.
    timeLeft = kRingAfter;
    lifeSpan = kLifeSpan;
    if (!audioDevice) audioDevice = GetComponent<AudioSource>();
}

void AlarmClockScript::Update() {
    // The frame that takes timeLeft below 0 only subtracts; Ring follows in the next one, and rang
    // keeps it from repeating.
    if (timeLeft >= 0)
        timeLeft -= Time::delta();
    else if (!rang)
        Ring();

    if (lifeSpan >= 0)
        lifeSpan -= Time::delta();
    else if (!gameObject().destroyPending())
        Destroy(&gameObject());
}

void AlarmClockScript::Ring() {
    rang = true;
    // The noise is reported before the audio check, so the teacher hears even a clock that has no
    // audio source.
    if (morvo && morvo->isActiveAndEnabled()) morvo->Hear(transform().position(), kHearingPriority);
    if (!audioDevice) return;
    audioDevice->clip = ring;
    audioDevice->loop = false;
    audioDevice->Play();
}

VORTELAK_COMPONENT(AlarmClockScript);
