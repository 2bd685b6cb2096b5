/*
 * Keeps the enabled listeners in the order they were enabled and reports the pose of the first;
 * disabling or destroying one passes the role to the next in line.
 */
#include "engine/audio/AudioListener.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
std::vector<AudioListener*>& Enabled() {
    static std::vector<AudioListener*> l;
    return l;
}
void Forget(AudioListener* l) { std::erase(Enabled(), l); }
} // namespace

AudioListener::~AudioListener() { Forget(this); }

void AudioListener::OnEnable() {
    // Removing it first keeps each listener in the list once, so one Forget is enough later.
    Forget(this);
    Enabled().push_back(this);
}

void AudioListener::OnDisable() { Forget(this); }

AudioListener* AudioListener::active() { return Enabled().empty() ? nullptr : Enabled().front(); }

ListenerPose AudioListener::CurrentPose() {
    ListenerPose p;
    if (AudioListener* l = active()) {
        p.position = l->transform().position();
        p.rotation = l->transform().rotation();
    }
    return p;
}

VORTELAK_COMPONENT(AudioListener);

} // namespace engine
