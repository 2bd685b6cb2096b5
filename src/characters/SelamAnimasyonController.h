#pragma once
// A one-shot greeting: shows its five (or more) sprites once over `toplamSure` game seconds and
// leaves the last one shown.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "engine/core/Routine.h"

#include <memory>
#include <vector>

namespace engine {
class Sprite;
class SpriteRenderer;
} // namespace engine

class SelamAnimasyonController : public engine::Behaviour {
public:
    /// Fewest sprites the greeting plays with.
    static constexpr size_t kMinSprites = 5;

    /// The own sprite renderer when unset.
    engine::Ref<engine::SpriteRenderer> hedefSpriteRenderer;
    std::vector<std::shared_ptr<engine::Sprite>> selamSprites =
        std::vector<std::shared_ptr<engine::Sprite>>(kMinSprites);
    /// Game seconds for the whole greeting.
    float toplamSure = 1.5f;

    SelamAnimasyonController();
    ~SelamAnimasyonController() override;

    static void Reflect(engine::TypeBuilder<SelamAnimasyonController>& t);

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine TekSeferlikAnimasyonRutini();
};
