#pragma once
// Where the player hears from; put one on the main camera.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct ListenerPose {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
};

class AudioListener : public Component {
public:
    ~AudioListener() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The enabled listener on an active object that was enabled first; null when none.
    static AudioListener* active();
    /// The active listener's place, or the world origin facing +Z when there is none.
    static ListenerPose CurrentPose();
};

} // namespace engine
