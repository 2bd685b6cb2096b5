#pragma once
// A button that opens the game's video channel in the system browser. Its click also puts the time
// scale back to 1, so a link opened from a paused game does not leave the game frozen.
#include "engine/core/Behaviour.h"
#include "engine/core/ReflectFwd.h"

#include <string>

class LinkButton : public engine::Behaviour {
public:
    /// The address opened; only plain http and https links are opened, empty opens nothing.
    std::string youtubeUrl = "https://www.youtube.com/";

    static void Reflect(engine::TypeBuilder<LinkButton>& t);

    void Start() override;
    /// Logs the address, sets the time scale to 1 and opens the address when it is not empty.
    void OpenYouTubeLink();
};
