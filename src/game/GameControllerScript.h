#pragma once
// The play scene's controller: notebook count, the school's phases (calm, hunting, finale), pause,
// cursor lock, the game-over countdown, the count of exits passed and the five-slot inventory.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "engine/core/Routine.h"
#include "src/common/Items.h"
#include "src/player/ControllerLink.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class BoxCollider;
class Camera;
class CharacterController;
class GameObject;
class Image;
class RectTransform;
class Text;
class Texture;
class Transform;
} // namespace engine

class CursorControllerScript;
class EntranceLink;
class PlayerScript;
class PlaytimeLink;
class TeacherLink;
class TitlePopupLink;

class GameControllerScript : public ControllerLink {
public:
    /// Slots in the inventory.
    static constexpr int kSlots = 5;
    /// Reach of aimed items, units from the player's position to the target object.
    static constexpr float kItemReach = 10.0f;

    engine::Ref<engine::GameObject> secretKey;
    engine::Ref<engine::AudioSource> chaseAudioSource;
    std::shared_ptr<engine::AudioClip> chaseMusicClip;
    std::shared_ptr<engine::AudioClip> aud_3rdNotebookCustom;
    engine::Ref<CursorControllerScript> cursorController;
    engine::Ref<PlayerScript> player;
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<engine::Transform> cameraTransform;
    engine::Ref<engine::Camera> camera;
    /// The school's exits, dropped at the hunt and lifted at the finale; their number is the number
    /// of exits to pass.
    std::vector<engine::Ref<EntranceLink>> entrances;
    engine::Ref<engine::GameObject> morvoTutor;
    engine::Ref<engine::GameObject> morvoTutor2;
    engine::Ref<engine::GameObject> morvo;
    engine::Ref<engine::GameObject> morvo2;
    /// The hunting teacher's behaviour.
    engine::Ref<TeacherLink> morvoScrpt;
    std::shared_ptr<engine::AudioClip> aud_Prize;
    std::shared_ptr<engine::AudioClip> aud_AllNotebooks;
    std::shared_ptr<engine::AudioClip> aud_NULLhaha;
    engine::Ref<engine::GameObject> principal;
    engine::Ref<engine::GameObject> crafters;
    engine::Ref<engine::GameObject> playtime;
    /// Playtime's behaviour, disappointed when the scissors cut her rope.
    engine::Ref<PlaytimeLink> playtimeScript;
    engine::Ref<engine::GameObject> gottaSweep;
    engine::Ref<engine::GameObject> bully;
    engine::Ref<engine::GameObject> firstPrize;
    engine::Ref<engine::GameObject> quarter;
    engine::Ref<engine::AudioSource> tutorMorvo;
    engine::Ref<engine::RectTransform> boots;
    std::string style;
    std::string mode;
    /// Kept as the scene data gives it; the exit trigger reads it.
    int failedNotebooks = 0;
    bool spoopMode = false;
    bool finaleMode = false;
    bool mouseLocked = false;
    int exitsReached = 0;
    int lastestExit = 0;
    /// Set in scene data while testing: the teacher walking into an uncounted exit does not end the run.
    bool debugMode = false;

    // Inventory.
    /// The selected slot, 0 to 4.
    int itemSelected = 0;
    /// The item in each slot.
    std::array<Item, kSlots> item{};
    std::array<engine::Ref<engine::Image>, kSlots> itemSlot;
    std::array<float, kSlots> itemSelectOffset{-171.6707f, -211.6707f, -251.6707f, -291.6707f, -331.6707f};
    engine::Ref<engine::Text> itemText;
    /// Slot picture by item id; element 0 is the empty slot's.
    std::vector<std::shared_ptr<engine::Texture>> itemTextures;
    /// The three notebook title pop-ups.
    engine::Ref<TitlePopupLink> popupAnim;
    engine::Ref<TitlePopupLink> popupAnim2;
    engine::Ref<TitlePopupLink> popupAnim3;
    engine::Ref<engine::GameObject> bsodaSpray;
    engine::Ref<engine::GameObject> alarmClock;
    engine::Ref<engine::BoxCollider> ChalkCloud;
    engine::Ref<engine::CharacterController> playerCharacter;

    engine::Ref<engine::Text> notebookCount;
    engine::Ref<engine::GameObject> pauseMenu;
    engine::Ref<engine::GameObject> warning;
    engine::Ref<engine::GameObject> reticle;
    engine::Ref<engine::RectTransform> itemSelect;
    engine::Ref<engine::AudioSource> audioDevice;
    std::shared_ptr<engine::AudioClip> aud_Soda;
    std::shared_ptr<engine::AudioClip> aud_Spray;
    std::shared_ptr<engine::AudioClip> aud_Coming;
    std::shared_ptr<engine::AudioClip> aud_Whistle;
    std::vector<std::shared_ptr<engine::AudioClip>> aud_buzz;
    std::shared_ptr<engine::AudioClip> aud_Hang;
    /// Escape music: 0 for a normal run, 1 for a free run.
    std::vector<std::shared_ptr<engine::AudioClip>> escapeVariants;
    std::shared_ptr<engine::AudioClip> aud_Switch;
    engine::Ref<engine::AudioSource> schoolMusic;
    engine::Ref<engine::AudioSource> learnMusic;
    engine::Ref<engine::AudioSource> escapeMusic;
    std::string sceneName;
    std::shared_ptr<engine::AudioClip> aud_noteSound;

    GameControllerScript();
    ~GameControllerScript() override;

    static void Reflect(engine::TypeBuilder<GameControllerScript>& t);

    void Start() override;
    void Update() override;

    /// Notebooks collected so far.
    int notebooks() const { return _notebooks; }
    /// Sets the notebook count without running its consequences (CollectNotebook does that).
    void SetNotebooks(int n) { _notebooks = n; }

    /// Counts a taken notebook: counter, sound, pop-ups, the third- and sixteenth-notebook events.
    void CollectNotebook();
    /// Shows the count on the counter and switches phases at 3 and 16 notebooks.
    void UpdateNotebookCount();
    /// Starts the hunting phase (characters on, every entrance dropped); nothing when already on.
    void ActivateSpoopMode();
    /// Marks the finale and lifts every entrance 10 units (again on every later call).
    void ActivateFinaleMode();
    /// Starts the hunting phase if needed, then angers the teacher by `amount`.
    void GetAngry(float amount);
    /// Marks a learning game open, frees the cursor and silences the tutor.
    void ActivateLearningGame();
    /// Closes the learning game (destroying `subject` when given) and hands out the notebook rewards.
    void DeactivateLearningGame(engine::GameObject* subject);
    /// Counts an exit passed in the finale; the last one records the win in "GameBeaten".
    void ExitReached();
    /// Deactivates the crafters object.
    void DespawnCrafters();
    /// Raises the player's fixed height to 6 and puts the eye one unit below the origin.
    void Fliparoo();
    /// Starts the custom chase music when it is set and not already playing.
    void StartCustomChaseMusic();
    /// Adds `amount` units per second to both the walking and the running speed.
    void PlayerIncrease(float amount);
    /// Locks and hides the cursor and shows the reticle (not while a learning game is open).
    void LockMouse() override;
    /// Frees the cursor and hides the reticle.
    void UnlockMouse();
    /// Pauses: time scale 0, pause menu shown, sound held (except in "Secret").
    void PauseGame();
    /// Resumes: sound, time scale 1, pause menu hidden, cursor locked.
    void UnpauseGame();
    /// Leaves to "MainMenu".
    void ExitGame();

    // Inventory.
    /// Puts item `item_ID` into the first empty slot, or over the selected slot when all are full.
    void CollectItem(Item item_ID);
    /// Empties slot `id` (a slot index, not an item id); an index outside 0..4 is ignored.
    void LoseItem(int id);
    /// Select that slot (for on-screen slot buttons).
    void SelectSlot0() { SelectSlot(0); }
    void SelectSlot1() { SelectSlot(1); }
    void SelectSlot2() { SelectSlot(2); }
    void SelectSlot3() { SelectSlot(3); }
    void SelectSlot4() { SelectSlot(4); }

    /// Display name of item `id`; "Nothing" outside the table.
    const std::string& ItemName(Item id) const;

    // What the player's behaviours read.
    const std::string& RunStyle() const override { return style; }
    engine::AudioSource* AudioDevice() const override { return audioDevice.get(); }
    const std::shared_ptr<engine::AudioClip>& NullLaugh() const override { return aud_NULLhaha; }
    Item SelectedItem() const override;
    std::shared_ptr<engine::Texture> ItemTexture(Item id) const override;
    /// Opens the pause menu when the window lost the focus since the last frame, the run is going and
    /// the player left "pause on focus loss" on.
    void PauseOnFocusLoss(bool playing);
    /// True while the pause menu holds the game.
    bool isPaused() const { return gamePaused; }
    /// True while a learning game is open.
    bool isLearningActive() const { return learningActive; }
    /// Seconds left in the game-over countdown (counted at half speed of real time).
    float GameOverDelay() const { return gameOverDelay; }
    /// The camera's layer mask saved before the first frame.
    int savedCullingMask() const { return cullingMask; }

private:
    void ItemInput();
    void GameOverStep();
    void IncreaseItemSelection();
    void DecreaseItemSelection();
    void SelectSlot(int slot);
    void UpdateItemSelection();
    void UpdateItemName();
    void UseItem();
    void ResetItem();
    void SetSlotPicture(int slot, Item id);
    /// True when `target` is set and lies within reach of the player's position.
    bool InReach(const engine::GameObject* target) const;
    /// What the aiming ray meets (its nearest ancestor tagged `tag`, when given) within item reach;
    /// null when the ray meets nothing or it stands farther off.
    engine::GameObject* AimedInReach(std::string_view tag = {}) const;
    engine::Vector3 PlayerPosition() const;
    engine::Quaternion CameraRotation() const;
    void PauseAllAudio(bool pause);
    engine::Routine RedZoomEffectRoutine();
    engine::Routine BootAnimation();

    int cullingMask = ~0;
    int _notebooks = 0;
    std::array<std::string, Items::kKinds> itemNames;
    bool gamePaused = false;
    bool learningActive = false;
    /// The window's focus losses already seen (Screen::focusLosses).
    int seenFocusLosses_ = 0;
    float gameOverDelay = 0;
    bool gameOverLoadAsked = false;
    engine::RoutineHandle redZoomRoutine;
    engine::RoutineHandle bootRoutine;
};
