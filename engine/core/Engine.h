#pragma once
// The engine: owns the scenes, the behaviours' frame passes, routines, destruction and scene loads.
// Frame order of Step() (see engine/README.md):
//   scene load (if one was asked for) -> clocks -> input -> systems' FrameStart -> Start pass ->
//   fixed steps (FixedUpdate, systems' FixedStep) -> Start pass -> Update -> routines -> systems'
//   AfterUpdate (navigation) -> LateUpdate -> systems' AfterLateUpdate -> systems' Render ->
//   end-of-frame routines -> destroyed objects go -> systems' FrameEnd.
#include "engine/core/Behaviour.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class Behaviour;
class Component;
class GameObject;

/// Reads and builds scenes by name; the data module provides the JSON one.
class SceneLoader {
public:
    virtual ~SceneLoader() = default;
    /// True when a scene of this name can be loaded.
    virtual bool Exists(const std::string& name) = 0;
    /// Reads and parses the scene; may run on a worker thread, so it touches no engine state.
    virtual std::shared_ptr<const void> Prepare(const std::string& name) = 0;
    /// Builds the prepared scene's objects into `scene` (on the main thread, lifecycle batched).
    virtual bool Build(const std::string& name, std::shared_ptr<const void> prepared, Scene& scene) = 0;
};

/// Progress of a background scene load.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
};

struct EngineConfig {
    uint32_t seed = 1; ///< seed of the game's random stream
    /// A background scene load lands on the frame after it was asked for, waiting for its read if
    /// need be, instead of on whichever frame the read happens to finish: with a fixed frame time
    /// the same seed then plays the same run. For headless and bot runs; a player's game keeps
    /// its menu moving while the school is read.
    bool repeatable = false;
};

class Engine {
public:
    /// The running engine, or null when none exists.
    static Engine* Get() { return current_; }

    explicit Engine(const EngineConfig& config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Runs one frame of `unscaledSeconds` real time.
    void Step(double unscaledSeconds);

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    /// Where prefab templates live: never awake, never updated, not found by searches.
    Scene& templates() { return *templates_; }

    /// Creates an empty object in the active scene (or under `parent`, in the parent's scene).
    GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    /// Creates an object in `scene`; templates made in the template store never wake.
    GameObject* CreateObjectIn(Scene& scene, const std::string& name, Transform* parent = nullptr);
    /// Destroys the object (and its children) at the end of this frame, or after `delay` game seconds.
    void Destroy(GameObject* go, float delay = 0);
    /// Destroys one component at the end of this frame.
    void Destroy(Component* c);
    /// Destroys at once, with OnDisable and OnDestroy; for scene unloads and tests, not for game code.
    void DestroyImmediate(GameObject* go);
    /// Copies an object tree into `scene` (see engine::Instantiate); `pos`/`rot` set the world pose
    /// when given. The copy wakes when the outermost build ends.
    GameObject* Clone(const GameObject* original, Scene& scene, Transform* parent, const Vector3* pos,
                      const Quaternion* rot);
    /// Keeps a root object (and its children) alive across scene loads.
    void DontDestroyOnLoad(GameObject* go);

    /// While building, new objects do not wake; EndBuild wakes them all in creation order.
    void BeginBuild();
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    /// Asks for a scene to replace the active one at the start of the next frame; an unknown name is
    /// a logged error and nothing else.
    void LoadScene(const std::string& name);
    /// Reads the scene in the background; it replaces the active one at the first frame after it is
    /// ready (in a repeatable engine, at the next frame). Null for an unknown name.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    /// Replaces the active scene now; for start-up and tests (game code uses LoadScene).
    bool LoadSceneNow(const std::string& name);
    /// True when the loader knows the scene; logs an error naming it otherwise.
    bool SceneExists(const std::string& name);
    void SetSceneLoader(std::unique_ptr<SceneLoader> loader) { loader_ = std::move(loader); }
    /// Whether the engine was made repeatable (see EngineConfig::repeatable).
    bool repeatable() const { return repeatable_; }
    SceneLoader* sceneLoader() const { return loader_.get(); }

    RoutineScheduler& routines() { return routines_; }

    /// The first system of type T, or null.
    template <class T> T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    /// Adds a system made by hand (tests); it joins the ordered list.
    void AddSystem(std::unique_ptr<EngineSystem> s);
    const std::vector<std::unique_ptr<EngineSystem>>& systems() const { return systems_; }
    /// Removes every system of type T (to swap the null renderer for the window's, say).
    template <class T> void RemoveSystem() {
        std::erase_if(systems_,
                      [](const std::unique_ptr<EngineSystem>& s) { return dynamic_cast<T*>(s.get()); });
    }

    /// Scenes whose objects live and are searched: the active one, then the persistent one.
    std::vector<Scene*> liveScenes() { return {active_.get(), persistent_.get()}; }

    /// Asks the platform loop to end after this frame.
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Engine-internal bookkeeping, called by GameObject, Component and Behaviour.
    void RegisterBehaviour(Behaviour* b);
    void UnregisterBehaviour(Behaviour* b);
    void QueueStart(Behaviour* b);
    void AddToBatch(GameObject* go) { batch_.push_back(go); }

private:
    struct PendingDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double at = 0;
    };
    void RunStartPass();
    void FlushDestroyed();
    void DestroyTreeNow(GameObject* go);
    /// Destroys every tree in `roots` at once (disable, OnDestroy, free), with one pass over the
    /// scenes' object lists, so tearing down a whole scene stays linear in its size.
    void DestroyTreesNow(const std::vector<GameObject*>& roots);
    void ApplySceneLoad();
    void ReplaceActiveScene(const std::string& name, std::shared_ptr<const void> prepared);
    void CompactBehaviours();
    GameObject* CloneTree(const GameObject* src, Scene& scene, Transform* parent, struct CopyContext& ctx,
                          std::vector<std::pair<const Component*, Component*>>& comps);

    static inline Engine* current_ = nullptr;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> templates_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unique_ptr<SceneLoader> loader_;
    RoutineScheduler routines_;

    std::vector<Behaviour*> behaviours_;
    size_t behaviourHoles_ = 0;
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<GameObject*> batch_;
    int buildDepth_ = 0;
    double fixedAccumulator_ = 0;

    std::string pendingScene_;
    struct AsyncLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
        std::future<std::shared_ptr<const void>> future;
    };
    std::unique_ptr<AsyncLoad> asyncLoad_;
    bool repeatable_ = false;
    bool quitRequested_ = false;
};

/// Shorthands for the running engine.
GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);
void Destroy(GameObject* go, float delay = 0);
void Destroy(Component* c);
void DontDestroyOnLoad(GameObject* go);

/// Copies `original` (with its children, components and field values) into the active scene at a
/// world position and rotation; references inside the copy point at the copy. Null when given null.
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
/// Copies `original` keeping its own local pose (under `parent` when given).
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);

/// Every object of the live scenes, in scene order (templates never included).
std::vector<GameObject*> AllObjects(bool includeInactive);

/// First component of type T among active objects (or all objects when asked); null when none.
template <class T> T* FindObjectOfType(bool includeInactive = false) {
    for (GameObject* go : AllObjects(includeInactive))
        if (T* c = go->GetComponent<T>()) return c;
    return nullptr;
}
/// Every component of type T among active objects (or all objects when asked).
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (GameObject* go : AllObjects(includeInactive))
        for (T* c : go->GetComponents<T>()) out.push_back(c);
    return out;
}

/// Name of the active scene ("" when no engine runs).
std::string ActiveSceneName();

} // namespace engine
