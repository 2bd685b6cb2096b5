/*
 * Shows one picture, then leaves the screen after a countdown. A single random draw in Start
 * decides both the picture and the ending: below kRareFrom a common picture and the main menu,
 * otherwise the rare picture, which later turns red and grows, with sound, before the program
 * quits. Both endings share leaving_, so the load or quit is requested once.
 */
#include "src/endings/GameOverScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "src/common/SceneNames.h"

#include <string>

using namespace engine;

void GameOverScript::Reflect(TypeBuilder<GameOverScript>& t) { VORTELAK_FIELDS(t, images, rare, chance); }

void GameOverScript::Start() {
    image.reset(GetComponent<Image>());
    audioDevice.reset(GetComponent<AudioSource>());
    if (!image)
        Log::Error("GameOverScript '" + name() + "': no Image on its object; add one to show the picture");
    delay = 5;
    // Replaces any value the scene gave, and must precede ShowPicture, which reads it.
    chance = Random::Range(1.0f, 99.0f);
    ShowPicture();
}

void GameOverScript::ShowPicture() {
    std::shared_ptr<Sprite> pick;
    if (chance < kRareFrom) {
        // Rounded half to even: pictures 0 and 4 come half as often as 1, 2 and 3.
        const int i = Random::RoundedIndex(0, kPictures - 1);
        // With only three pictures listed, index 3 or 4 leaves pick null and is logged below.
        if (i < static_cast<int>(images.size())) pick = images[static_cast<size_t>(i)];
        if (!pick)
            Log::Error("GameOverScript '" + name() + "': images[" + std::to_string(i) +
                       "] is empty; give the scene five pictures");
    } else {
        pick = rare;
        if (!pick) Log::Error("GameOverScript '" + name() + "': no rare picture; set \"rare\" in the scene");
    }
    if (image && pick) image->sprite = pick;
}

void GameOverScript::Update() {
    delay -= Time::delta();
    if (delay > 0) return;
    if (chance < kRareFrom) {
        if (leaving_) return;
        leaving_ = true;
        if (Engine* e = Engine::Get()) e->LoadScene(SceneNames::MainMenu);
        return;
    }
    if (image) {
        image->transform().SetLocalScale({5, 5, 1});
        image->color = Color{1, 0, 0, 1};
    }
    // Checked every frame from here on, so the sound restarts whenever it ends.
    if (audioDevice && !audioDevice->isPlaying()) audioDevice->Play();
    // The countdown runs on below zero: from 5 to -5, the quit comes about ten seconds after
    // Start.
    if (delay <= -5 && !leaving_) {
        leaving_ = true;
        if (Engine* e = Engine::Get()) e->Quit();
    }
}

VORTELAK_COMPONENT(GameOverScript);
