// Saves the preference store at every scene change.
#include "engine/app/Prefs.h"
#include "engine/core/EngineSystem.h"

namespace engine {
namespace {
class PrefsSystem : public EngineSystem {
public:
    void SceneUnloading(Scene&) override { Prefs::Save(); }
};
} // namespace
VORTELAK_SYSTEM(PrefsSystem);
} // namespace engine
