/*
 * Maps the surface under the listener to one source and steps the volumes of all sources toward
 * that choice. Start lists the distinct sources with their levels and mutes them; Update resolves
 * the remembered place through ToneFor and fades each entry up to its level or down to zero. The
 * level must be read before the muting, because the volume set in the scene is its only record.
 */
#include "src/audio/RoomToneScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "src/player/FloorSurfaceMap.h"

#include <algorithm>

using namespace engine;

VORTELAK_COMPONENT(RoomToneScript);

void RoomToneScript::Reflect(TypeBuilder<RoomToneScript>& t) {
    VORTELAK_FIELDS(t, listener, surfaces, hallTone, classroomTone, cafeteriaTone, officeTone, facultyTone,
                    closetTone, fadeSeconds);
}

AudioSource* RoomToneScript::ToneFor(Surface s) const {
    switch (s) {
    case Surface::Cafeteria:
        return cafeteriaTone.get();
    case Surface::Classroom:
        return classroomTone.get();
    case Surface::Office:
        return officeTone ? officeTone.get() : classroomTone.get();
    case Surface::Faculty:
        return facultyTone ? facultyTone.get() : classroomTone.get();
    case Surface::Closet:
        return closetTone ? closetTone.get() : hallTone.get();
    case Surface::Hall:
    case Surface::None:
        break;
    }
    return hallTone.get();
}

float RoomToneScript::FullLevel(const AudioSource* s) const {
    for (const Tone& t : tones_)
        if (t.source == s) return t.full;
    return 0;
}

void RoomToneScript::Start() {
    for (AudioSource* s : {hallTone.get(), classroomTone.get(), cafeteriaTone.get(), officeTone.get(),
                           facultyTone.get(), closetTone.get()}) {
        // Places that share a source list it once.
        if (!s || std::any_of(tones_.begin(), tones_.end(), [s](const Tone& t) { return t.source == s; }))
            continue;
        tones_.push_back({Ref<AudioSource>(s), std::clamp(s->volume, 0.0f, 1.0f)});
        s->volume = 0;
        s->loop = true;
        if (s->clip && !s->isPlaying()) s->Play();
    }
}

void RoomToneScript::Update() {
    if (listener && surfaces) {
        const Surface under = surfaces->At(listener->position());
        if (under != Surface::None) place_ = under;
    }
    const AudioSource* heard = ToneFor(place_);
    const float dt = Time::unscaledDelta();
    for (Tone& t : tones_) {
        if (!t.source) continue; // destroyed with its object
        // Compares sources, not places, so walking between two places that share a tone causes no
        // dip.
        const float target = t.source == heard ? t.full : 0.0f;
        // The step scales with the tone's own level, so loud and quiet tones fade equally long:
        // level 0.5, dt 0.03 and 1.5 s give 0.01 a frame, 50 frames in all. A fade time of zero
        // jumps at once.
        const float step = fadeSeconds > 0 ? t.full * dt / fadeSeconds : t.full;
        const float v = t.source->volume;
        t.source->volume = v < target ? std::min(v + step, target) : std::max(v - step, target);
    }
}
