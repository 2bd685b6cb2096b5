#pragma once
// The teacher's running loop: shows its sprites one after another, `adimSuresi` game seconds each,
// for as long as it stays enabled.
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

class MorvoKosmaAnimasyonController : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::Sprite>> animasyonSpriteLeri;
    /// Game seconds per frame.
    float adimSuresi = 0.25f;
    /// The own sprite renderer, taken on creation.
    engine::Ref<engine::SpriteRenderer> sr;

    MorvoKosmaAnimasyonController();
    ~MorvoKosmaAnimasyonController() override;

    static void Reflect(engine::TypeBuilder<MorvoKosmaAnimasyonController>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine KosmaAnimasyonu();
};
