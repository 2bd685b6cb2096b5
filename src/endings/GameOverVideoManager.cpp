/*
 * Freezes the game, then prepares the video and starts it once the player reports it ready. The
 * end event, the per-frame check in Update and a skip input all lead to Finish, where isFinished
 * lets the first of them through and stops the rest.
 */
#include "src/endings/GameOverVideoManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/video/VideoPlayer.h"
#include "src/common/ScreenSkip.h"

using namespace engine;

void GameOverVideoManager::Reflect(TypeBuilder<GameOverVideoManager>& t) {
    VORTELAK_FIELDS(t, isFinished, targetSceneName, oldGameUI);
}

void GameOverVideoManager::Start() {
    videoPlayer.reset(GetComponent<VideoPlayer>());
    Time::timeScale = 0;
    if (oldGameUI) oldGameUI->SetActive(false);
    if (!videoPlayer) {
        Log::Error("GameOverVideoManager '" + name() +
                   "': no VideoPlayer on its object; add one. Only O, a click or a touch leave now.");
        return;
    }
    // Both listeners are added before Prepare, so neither event can come too early to be heard.
    videoPlayer->loopPointReached.AddListener(*this, [this] { Finish(); });
    videoPlayer->prepareCompleted.AddListener(*this, [this] {
        if (videoPlayer) videoPlayer->Play();
    });
    videoPlayer->Prepare();
}

void GameOverVideoManager::Update() {
    if (isFinished) return;
    if (ScreenSkipPressed()) {
        Finish();
        return;
    }
    if (!videoPlayer) return;
    const double length = videoPlayer->length();
    // A length of 0 must not count as an ended video: at time 0 the test 0 >= -0.1 would already
    // pass. A stopped 12-second video counts as over from 11.9 seconds.
    if (!videoPlayer->isPlaying() && videoPlayer->time() >= length - kEndSlack && length > 0) Finish();
}

void GameOverVideoManager::Finish() {
    if (isFinished) return;
    isFinished = true;
    Time::timeScale = 1;
    if (targetSceneName.empty()) return;
    if (Engine* e = Engine::Get()) e->LoadScene(targetSceneName);
}

VORTELAK_COMPONENT(GameOverVideoManager);
