#pragma once
// The game-over picture: one of five pictures for 5 seconds, then the menu; about once in 98 screens
// the rare picture instead, which after 5 seconds grows red with its sound and quits 5 seconds later.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <memory>
#include <vector>

namespace engine {
class AudioSource;
class Image;
class Sprite;
} // namespace engine

class GameOverScript : public engine::Behaviour {
public:
    /// A `chance` at or above this shows the rare picture.
    static constexpr float kRareFrom = 98;
    static constexpr int kPictures = 5;

    /// The image on this object; taken before the first frame.
    engine::Ref<engine::Image> image;
    /// Seconds of game time left before leaving; 5 before the first frame, then counts below 0.
    float delay = 5;
    /// The ordinary pictures; indices 0 to 4 are drawn.
    std::vector<std::shared_ptr<engine::Sprite>> images =
        std::vector<std::shared_ptr<engine::Sprite>>(kPictures);
    std::shared_ptr<engine::Sprite> rare;
    /// Drawn once from [1, 99] before the first frame.
    float chance = 0;
    /// The audio source on this object (the rare picture's sound); taken before the first frame.
    engine::Ref<engine::AudioSource> audioDevice;

    static void Reflect(engine::TypeBuilder<GameOverScript>& t);

    void Start() override;
    /// Counts `delay` down by game time; leaves for the menu or, for the rare picture, quits.
    void Update() override;
    /// Shows the picture `chance` gives: the rare one at 98 or more, else a rounded draw over 0..4.
    void ShowPicture();

private:
    bool leaving_ = false;
};
