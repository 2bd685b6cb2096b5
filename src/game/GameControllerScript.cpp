/*
 * Runs a play scene through phases driven by the notebook count, and steers time scale, cursor and
 * pause state around them. Start applies mode, style and free-run settings; Update then decides
 * each frame whether time flows, reads pause input and, once the player is caught, runs
 * GameOverStep. CollectNotebook feeds UpdateNotebookCount, which starts the hunt and then the
 * finale, while DeactivateLearningGame hands out rewards from the same count. `learningActive`,
 * `gamePaused` and the player's `gameOver` together settle whether time is held, so
 * ActivateLearningGame must be paired with DeactivateLearningGame.
 */
#include "src/game/GameControllerScript.h"

#include "engine/app/Prefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/common/Comfort.h"
#include "src/common/InputNames.h"
#include "src/common/Modes.h"
#include "src/common/PrefKeys.h"
#include "src/common/SceneNames.h"
#include "src/game/CursorControllerScript.h"
#include "src/game/EntranceLink.h"
#include "src/game/NotebookLink.h"
#include "src/game/TeacherLink.h"
#include "src/game/TitlePopupLink.h"
#include "src/player/CameraScript.h"
#include "src/player/PlayerScript.h"
#include "src/player/PlaytimeLink.h"

#include <algorithm>
#include <string>

using namespace engine;

namespace {
constexpr int kThirdNotebook = 3;
constexpr int kAllNotebooks = 16;
const Color kRedAmbient{0.8f, 0.2f, 0.2f, 1.0f};
constexpr float kRedZoomFov = 95.0f;
constexpr float kRedZoomSeconds = 2.0f;
const Color kTeacherGlow{2.0f, 0.0f, 0.0f, 2.0f};
constexpr float kCarReach = 3.5f;

// The preference is read again on every call, and a missing key counts as 0, a normal run.
bool FreeRun() { return Prefs::GetInt(PrefKeys::FreeRun, 0) > 0; }

void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

void PlayOnce(const Ref<AudioSource>& source, const std::shared_ptr<AudioClip>& clip, float volume = 1.0f) {
    if (source && clip) source->PlayOneShot(clip, volume);
}

void PlayLooped(const Ref<AudioSource>& source, const std::shared_ptr<AudioClip>& clip) {
    if (!source || !clip) return;
    source->clip = clip;
    source->loop = true;
    source->Play();
}
} // namespace

GameControllerScript::GameControllerScript() {
    // Names are stored under Items::Index of their id, so the order of the table's rows does not
    // matter.
    for (const ItemInfo& i : Items::kTable)
        itemNames[static_cast<size_t>(Items::Index(i.id))] = i.displayName;
}

GameControllerScript::~GameControllerScript() = default;

void GameControllerScript::Reflect(TypeBuilder<GameControllerScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, player, camera, cursorController, notebookCount, pauseMenu);
    VORTELAK_FIELDS(t, secretKey, chaseAudioSource, chaseMusicClip, aud_3rdNotebookCustom, playerTransform,
                    cameraTransform, entrances, morvoTutor, morvoTutor2, morvo, morvo2, morvoScrpt, aud_Prize,
                    aud_AllNotebooks, aud_NULLhaha, principal, crafters, playtime, playtimeScript, gottaSweep,
                    bully, firstPrize, quarter, tutorMorvo, boots, style, mode, failedNotebooks, spoopMode,
                    finaleMode, mouseLocked, exitsReached, lastestExit, itemSelected, item, itemSlot,
                    itemSelectOffset, itemText, itemTextures, popupAnim, popupAnim2, popupAnim3, bsodaSpray,
                    alarmClock, ChalkCloud, playerCharacter, warning, reticle, itemSelect, audioDevice,
                    aud_Soda, aud_Spray, aud_Coming, aud_Whistle, aud_buzz, aud_Hang, escapeVariants,
                    aud_Switch, schoolMusic, learnMusic, escapeMusic, sceneName, aud_noteSound);
    VORTELAK_FIELDS(t, debugMode);
    VORTELAK_METHODS(t, CollectNotebook, ActivateSpoopMode, GetAngry, ActivateLearningGame, ExitReached,
                     DespawnCrafters, Fliparoo, StartCustomChaseMusic, PlayerIncrease, LockMouse, UnlockMouse,
                     PauseGame, UnpauseGame, ExitGame, CollectItem, LoseItem, SelectSlot0, SelectSlot1,
                     SelectSlot2, SelectSlot3, SelectSlot4);
}

void GameControllerScript::Start() {
    sceneName = ActiveSceneName();
    // Focus losses from before this scene count as seen; otherwise the first Update could open the
    // pause menu for an old one.
    seenFocusLosses_ = Screen::focusLosses();
    mode = Prefs::GetString(PrefKeys::CurrentMode, PrefKeys::kDefaultMode);
    if (camera) cullingMask = camera->cullingMask;
    audioDevice = GetComponent<AudioSource>();
    if (itemSelect) {
        itemSelect->sizeDelta = Vector2(33.0327f, 37.283f);
        itemSelect->anchoredPosition = Vector2(-171.6707f, -7.425681f);
    }
    if (sceneName == SceneNames::School || mode == Modes::Story) {
        style = Styles::Normal;
        Prefs::SetString(PrefKeys::CurrentStyle, Styles::Normal);
    } else {
        style = Prefs::GetString(PrefKeys::CurrentStyle, PrefKeys::kDefaultStyle);
    }
    if (schoolMusic) schoolMusic->Play();
    SetActive(secretKey, false);
    // The tutors put away here stay away: in a free run DeactivateLearningGame skips the branch
    // that could bring morvoTutor back.
    if (FreeRun() && sceneName != SceneNames::Secret) {
        if (schoolMusic) schoolMusic->Stop();
        SetActive(morvoTutor, false);
        SetActive(morvoTutor2, false);
        for (NotebookLink* n : FindObjectsOfType<NotebookLink>(true)) n->noMath = true;
    }
    LockMouse();
    UpdateNotebookCount();
    itemSelected = 0;
    // The countdown falls at half speed, so 0.5 lasts about one real second. In the "Secret" scene
    // it stays at 0, and the first GameOverStep already asks for the game-over scene.
    if (sceneName != SceneNames::Secret) gameOverDelay = 0.5f;
}

void GameControllerScript::Update() {
    PlayerScript* p = player.get();
    if (sceneName == SceneNames::IkiKahredenAraba && morvo2 && morvo2->activeInHierarchy() && p &&
        !p->gameOver && Distance(morvo2->transform().position(), p->transform().position()) <= kCarReach) {
        p->gameOver = true;
        Log::Info("Araba oyuncuyu ezdi, Game Over!");
    }
    // Computed after the catch above, so the frame in which morvo2 comes within 3.5 units already
    // counts as not playing and runs GameOverStep. With no player it is false too, and time is
    // held at 0.
    const bool playing = p && !p->gameOver;

    PauseOnFocusLoss(playing);
    if (!learningActive && playing) {
        if (Input::GetButtonDown(Buttons::Pause)) {
            if (gamePaused)
                UnpauseGame();
            else
                PauseGame();
        }
        if (gamePaused && Input::GetKeyDown("y"))
            ExitGame();
        else if (gamePaused && Input::GetKeyDown("n"))
            UnpauseGame();
        // This is what restarts time after a learning game closes, since DeactivateLearningGame
        // does not touch the time scale. During a pause the 0 set by PauseGame must stand.
        if (!gamePaused && Time::timeScale != 1.0f) Time::timeScale = 1.0f;
        ItemInput();
    } else if (Time::timeScale != 0.0f) {
        Time::timeScale = 0.0f;
    }

    if (p && warning) {
        // At exactly 0 stamina neither branch applies, and the warning stays as it was.
        if (p->stamina < 0 && !warning->activeSelf())
            warning->SetActive(true);
        else if (p->stamina > 0 && warning->activeSelf())
            warning->SetActive(false);
    }
    if (p && p->gameOver) GameOverStep();
}

void GameControllerScript::GameOverStep() {
    Time::timeScale = 0.0f;
    // Unscaled time is needed because the time scale was just set to 0. From 0.5 the far plane
    // starts near 200; after half a second the delay is 0.25 and the plane stands at 100.
    gameOverDelay -= 0.5f * Time::unscaledDelta();
    // The far plane closes from 200 to 0; it never goes behind the eye.
    if (camera) camera->farClipPlane = std::max(0.0f, gameOverDelay * 400.0f);
    if (!aud_buzz.empty() && audioDevice && !audioDevice->isPlaying()) {
        const auto& clip = aud_buzz[static_cast<size_t>(Random::Range(0, static_cast<int>(aud_buzz.size())))];
        if (clip) audioDevice->PlayOneShot(clip);
    }
    // Asked once: a missing "GameOver" scene is one logged error, not one per frame.
    if (gameOverDelay <= 0 && !gameOverLoadAsked) {
        gameOverLoadAsked = true;
        Time::timeScale = 1.0f;
        if (Engine* e = Engine::Get()) e->LoadScene(SceneNames::GameOver);
    }
}

void GameControllerScript::UpdateNotebookCount() {
    if (notebookCount) notebookCount->text = std::to_string(_notebooks) + "/16 TirvBooks";
    if (_notebooks < kThirdNotebook) return;
    // The hunt comes before the finale, so a count set straight to 16 first lowers the entrances,
    // then raises them. Start calls this method as well, so a count set earlier takes effect
    // there.
    if (!spoopMode) ActivateSpoopMode();
    if (_notebooks >= kAllNotebooks) ActivateFinaleMode();
}

void GameControllerScript::CollectNotebook() {
    _notebooks += 1;
    UpdateNotebookCount();
    PlayOnce(audioDevice, aud_noteSound, 1.0f);
    for (const Ref<TitlePopupLink>& popup : {popupAnim, popupAnim2, popupAnim3})
        if (popup) popup->ShowVortelakPopup();
    // Tested for equality so that these events belong to the step from 2 to 3; by then
    // UpdateNotebookCount has already started the hunt. A count moved past 3 with SetNotebooks
    // skips them.
    if (_notebooks == kThirdNotebook) {
        Log::Info("3. Defter Alındı!");
        PlayOnce(audioDevice, aud_3rdNotebookCustom);
        if (camera) {
            // Stopping the earlier run keeps two routines from writing the ambient light and field
            // of view against each other.
            if (redZoomRoutine) StopRoutine(redZoomRoutine);
            redZoomRoutine = StartRoutine(RedZoomEffectRoutine());
        }
        SetActive(morvo2, true);
        if (Prefs::GetInt(PrefKeys::GameBeaten, 0) > 0 && secretKey) {
            secretKey->SetActive(true);
            for (SpriteRenderer* r : secretKey->GetComponentsInChildren<SpriteRenderer>(true))
                r->SetEnabled(true);
            for (MeshRenderer* r : secretKey->GetComponentsInChildren<MeshRenderer>(true))
                r->SetEnabled(true);
            if (Collider* c = secretKey->GetComponent<Collider>()) c->SetEnabled(true);
        }
    }
    if (_notebooks >= kAllNotebooks && chaseAudioSource && chaseAudioSource->isPlaying())
        chaseAudioSource->Stop();
}

// Blends over two seconds of unscaled time, so it goes on while a learning game or the pause menu
// holds the time scale at 0. With a starting view of 60 degrees, one second in t is 0.5 and the
// view is 77.5. The red light is left on at the end.
Routine GameControllerScript::RedZoomEffectRoutine() {
    const Color startAmbient = RenderSettings::ambientLight;
    const float startFov = camera ? camera->fieldOfView : kRedZoomFov;
    // The comfort switch keeps the red light and drops the widening of the view.
    const bool kick = Comfort::RedZoomKick();
    float elapsed = 0;
    while (elapsed < kRedZoomSeconds) {
        elapsed += Time::unscaledDelta();
        const float t = Clamp01(elapsed / kRedZoomSeconds);
        RenderSettings::ambientLight = LerpColor(startAmbient, kRedAmbient, t);
        if (camera && kick) camera->fieldOfView = Lerp(startFov, kRedZoomFov, t);
        co_await NextFrame{};
    }
    RenderSettings::ambientLight = kRedAmbient;
    if (camera && kick) camera->fieldOfView = kRedZoomFov;
}

void GameControllerScript::ActivateSpoopMode() {
    // Both the notebook count and GetAngry lead here, and a second pass would lower the entrances
    // again.
    if (spoopMode) return;
    spoopMode = true;
    if (morvo)
        if (Renderer* r = morvo->GetComponentInChildren<Renderer>(true))
            r->material()->EnableEmission(kTeacherGlow);
    for (const Ref<EntranceLink>& e : entrances)
        if (e) e->Lower();
    SetActive(morvoTutor, false);
    SetActive(morvoTutor2, false);
    // A free run leaves morvo inactive and skips its sound, while principal and the others below
    // still appear.
    if (!FreeRun()) {
        SetActive(morvo, true);
        PlayOnce(audioDevice, aud_Hang);
    }
    SetActive(principal, true);
    SetActive(crafters, true);
    SetActive(playtime, true);
    SetActive(gottaSweep, true);
    SetActive(bully, true);
    SetActive(firstPrize, true);
    if (learnMusic) learnMusic->Stop();
    if (schoolMusic) schoolMusic->Stop();
}

void GameControllerScript::ActivateFinaleMode() {
    finaleMode = true;
    for (const Ref<EntranceLink>& e : entrances)
        if (e) e->Raise();
}

void GameControllerScript::GetAngry(float amount) {
    // Anger can begin the hunt before the third notebook; DeactivateLearningGame then withholds
    // the rewards for notebooks 1 and 2.
    if (!spoopMode) ActivateSpoopMode();
    if (morvoScrpt) morvoScrpt->GetAngry(amount);
}

void GameControllerScript::ActivateLearningGame() {
    // While this flag is set, Update holds time at 0, and PauseGame and LockMouse return early.
    learningActive = true;
    UnlockMouse();
    if (tutorMorvo) tutorMorvo->Stop();
}

void GameControllerScript::DeactivateLearningGame(GameObject* subject) {
    if (camera) camera->cullingMask = cullingMask;
    // Must be cleared before LockMouse below, which does nothing while it is set.
    learningActive = false;
    if (subject) engine::Destroy(subject);
    LockMouse();
    if (player && player->stamina < 100) player->stamina = 100;
    if (!FreeRun()) {
        if (_notebooks == 1 && !spoopMode) {
            SetActive(quarter, true);
            PlayOnce(tutorMorvo, aud_Prize);
        } else if (_notebooks == 2 && !spoopMode) {
            SetActive(morvoTutor, true);
            PlayOnce(tutorMorvo, aud_Prize);
        } else if (_notebooks >= kThirdNotebook) {
            SetActive(morvoTutor, false);
            SetActive(morvoTutor2, false);
        }
        // The escape music needs a count of exactly 16. A normal run takes variant 0 and adds
        // aud_AllNotebooks; a free run takes variant 1 and starts no music if fewer than two are
        // set.
        if (_notebooks == kAllNotebooks) {
            if (!escapeVariants.empty()) PlayLooped(escapeMusic, escapeVariants[0]);
            PlayOnce(audioDevice, aud_AllNotebooks, 0.8f);
        }
    } else if (_notebooks == kAllNotebooks && escapeVariants.size() >= 2) {
        PlayLooped(escapeMusic, escapeVariants[1]);
    }
}

void GameControllerScript::ExitReached() {
    const int exits = static_cast<int>(entrances.size());
    // With four entrances, the first three calls play the switch sound and the fourth is silent
    // but records the win; the pitch ends 0.48 lower. With no entrances the count goes from 0 to 1
    // and never equals the total, so no win is stored.
    if (exitsReached < exits - 1) PlayOnce(audioDevice, aud_Switch, 0.8f);
    if (escapeMusic) escapeMusic->pitch -= 0.12f;
    exitsReached += 1;
    if (exitsReached == exits) {
        Prefs::SetInt(PrefKeys::GameBeaten, 1);
        Prefs::Save();
    }
}

void GameControllerScript::DespawnCrafters() { SetActive(crafters, false); }

void GameControllerScript::Fliparoo() {
    if (player) player->height = 6;
    if (Camera* main = Camera::main())
        if (auto* cs = main->GetComponent<CameraScript>()) cs->offset = Vector3(0, -1, 0);
}

void GameControllerScript::StartCustomChaseMusic() {
    if (!chaseAudioSource || !chaseMusicClip || chaseAudioSource->isPlaying()) return;
    PlayLooped(chaseAudioSource, chaseMusicClip);
}

void GameControllerScript::PlayerIncrease(float amount) {
    if (!player) return;
    player->walkSpeed += amount;
    player->runSpeed += amount;
}

void GameControllerScript::LockMouse() {
    // Without a cursor controller, `mouseLocked` and the reticle keep their state. `gamePaused` is
    // not tested, so a call during a pause does lock the cursor, and PauseMenuScript frees it
    // again.
    if (learningActive || !cursorController) return;
    cursorController->LockCursor();
    mouseLocked = true;
    SetActive(reticle, true);
}

void GameControllerScript::UnlockMouse() {
    if (cursorController) cursorController->UnlockCursor();
    mouseLocked = false;
    SetActive(reticle, false);
}

void GameControllerScript::PauseAllAudio(bool pause) {
    // Acts on the sources found at this moment; one that starts later, during the pause, is not
    // held.
    for (AudioSource* s : FindObjectsOfType<AudioSource>()) {
        if (pause)
            s->Pause();
        else
            s->UnPause();
    }
}

void GameControllerScript::PauseOnFocusLoss(bool playing) {
    const int losses = Screen::focusLosses();
    if (losses == seenFocusLosses_) return;
    // Recorded before the checks below, so a loss during a learning game or a catch is used up and
    // does not open the pause menu afterwards.
    seenFocusLosses_ = losses;
    // A learning game or a catch already holds the time; the pause menu would only cover it.
    if (playing && !learningActive && !gamePaused && Comfort::PauseOnFocusLoss()) PauseGame();
}

void GameControllerScript::PauseGame() {
    if (learningActive) return;
    UnlockMouse();
    Time::timeScale = 0.0f;
    gamePaused = true;
    SetActive(pauseMenu, true);
    if (sceneName != SceneNames::Secret) PauseAllAudio(true);
}

void GameControllerScript::UnpauseGame() {
    PauseAllAudio(false);
    Time::timeScale = 1.0f;
    gamePaused = false;
    SetActive(pauseMenu, false);
    LockMouse();
}

void GameControllerScript::ExitGame() {
    if (Engine* e = Engine::Get()) e->LoadScene(SceneNames::MainMenu);
}

VORTELAK_COMPONENT(GameControllerScript);
