#pragma once
// The principal as the inventory's whistle sees him; his own folder stands above this one.
// PrincipalScript implements it.
#include "engine/core/Behaviour.h"

#include <memory>

namespace engine {
class AudioClip;
}

class PrincipalLink : public engine::Behaviour {
public:
    /// Queues `clip` on his own voice queue, after what he is already saying; null does nothing.
    virtual void QueueLine(const std::shared_ptr<engine::AudioClip>& clip) = 0;
    /// The whistle: he comes for the player at speed 100 until he touches the player.
    virtual void Summoned() = 0;
};
