/*
 * Draws a random index and moves this object's transform onto the location stored there. The
 * public pickers differ in their range and in whether the ambience then gets its chance, which it
 * does even when the pick hit an empty slot.
 */
#include "src/characters/AILocationSelectorScript.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "src/audio/AmbienceScript.h"

#include <string>

using namespace engine;

void AILocationSelectorScript::Reflect(TypeBuilder<AILocationSelectorScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, newLocation);
    VORTELAK_FIELDS(t, ambience, id);
    VORTELAK_METHODS(t, GetNewTarget, GetNewTargetHallway, QuarterExclusive);
}

void AILocationSelectorScript::GetNewTarget() {
    Pick(0, 28);
    PlayAmbience();
}

void AILocationSelectorScript::GetNewTargetHallway() {
    Pick(0, 15);
    PlayAmbience();
}

void AILocationSelectorScript::QuarterExclusive() { Pick(1, 15); }

void AILocationSelectorScript::Pick(float lowest, float highest) {
    // id changes even if the slot proves empty, so it can differ from where the marker stands.
    id = Random::RoundedIndex(lowest, highest);
    // A negative id would become a huge size_t and fail the range check too.
    const size_t i = static_cast<size_t>(id);
    if (i >= newLocation.size() || !newLocation[i]) {
        // The marker stays where it is: the characters walk to their last target again.
        Log::Error("AILocationSelectorScript '" + gameObject().name + "': newLocation[" + std::to_string(id) +
                   "] boş; sahnede 29 konumun hepsini doldurun");
        return;
    }
    transform().SetPosition(newLocation[i]->position());
}

void AILocationSelectorScript::PlayAmbience() {
    if (ambience) ambience->PlayAudio();
}

VORTELAK_COMPONENT(AILocationSelectorScript);
