#pragma once
// A notebook in the school: a click on any notebook within reach of this one collects it. The
// pickup hides it, has the controller count it, flashes the title pop-up and applies the learning
// consequence, through a learning-game object or (noMath) directly. In "endless" a collected
// notebook comes back after 120 s spent farther than 60 units from it.
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/game/NotebookLink.h"

namespace engine {
class AudioSource;
class GameObject;
class Transform;
} // namespace engine

class GameControllerScript;
class TeacherLink;

class NotebookScript : public NotebookLink {
public:
    /// Height a collected notebook is hidden at, world units.
    static constexpr float kHiddenHeight = -20.0f;
    /// Height a returning notebook stands at, world units.
    static constexpr float kReturnHeight = 4.0f;
    /// Seconds of game time away from a collected notebook before it returns ("endless").
    static constexpr float kRespawnSeconds = 120.0f;
    /// The countdown runs only while the player is farther than this, world units.
    static constexpr float kRespawnDistance = 60.0f;

    /// Reach, world units: a click collects only while the player is nearer than this.
    float openingDistance = 0;
    engine::Ref<GameControllerScript> gc;
    /// The hunting teacher.
    engine::Ref<TeacherLink> msc;
    /// Seconds left before a collected notebook returns; 0 at the start, 120 at each pickup.
    float respawnTime = 0;
    /// True while the notebook stands in the school.
    bool up = false;
    engine::Ref<engine::Transform> player;
    /// The learning-game template ({"prefab": "LearningGame"}); its root carries a MathGameScript.
    engine::Ref<engine::GameObject> learningGame;
    /// Played when the notebook returns; optional.
    engine::Ref<engine::AudioSource> audioDevice;

    static void Reflect(engine::TypeBuilder<NotebookScript>& t);

    void Start() override;
    /// The return countdown ("endless"), then the click.
    void Update() override;

private:
    void ReturnStep();
    void ClickStep();
    void Pickup();
    /// The pop-up every pickup starts; only the plain NotebookPopupAnim answers.
    void TriggerScenePopup();
    /// A copy of the template, or a bare object when the scene gave none.
    engine::GameObject* CreateLearningGame();
    void DirectPath(engine::GameObject* game);
    void LearningPath(engine::GameObject* game);
    /// Distance from this notebook to the player, world units; infinite without a player.
    float PlayerDistance() const;
    void SetHeight(float y);
};
