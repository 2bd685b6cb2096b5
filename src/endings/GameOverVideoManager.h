#pragma once
// The game-over video: holds the game paused while its video plays on its own clock, then goes on
// to the next scene when the video ends or at once on O, a click or a touch.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <string>

namespace engine {
class GameObject;
class VideoPlayer;
} // namespace engine

class GameOverVideoManager : public engine::Behaviour {
public:
    /// Leaving this close to the end (seconds) counts as the end, for players that stop a frame short.
    static constexpr double kEndSlack = 0.1;

    /// The video player on this object; taken before the first frame.
    engine::Ref<engine::VideoPlayer> videoPlayer;
    bool isFinished = false;
    /// Loaded when the video is over; empty loads nothing.
    std::string targetSceneName = "MainMenu";
    /// Hidden while the video plays; may be empty.
    engine::Ref<engine::GameObject> oldGameUI;

    static void Reflect(engine::TypeBuilder<GameOverVideoManager>& t);

    /// Pauses the game, hides the old interface and prepares the video (played once prepared).
    void Start() override;
    /// A skip input this frame finishes; so does a video stopped at its end.
    void Update() override;
    /// Once only: the time scale back to 1 and `targetSceneName` loaded.
    void Finish();
};
