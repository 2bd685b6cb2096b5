#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Scene;

/// A service that the frame loop calls at fixed points (physics, navigation, drawing, sound).
/// Systems are made by factories that their module registers; the engine owns them.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Lower runs first at every hook.
    virtual int order() const { return 0; }
    /// After input is polled, before Start.
    virtual void FrameStart() {}
    /// After each fixed step's FixedUpdate pass: the physics step and its trigger moments.
    virtual void FixedStep(float dt) { (void)dt; }
    /// After Update and the routines: navigation agents move here.
    virtual void AfterUpdate(float dt) { (void)dt; }
    /// After LateUpdate, before drawing.
    virtual void AfterLateUpdate() {}
    /// Draws the frame.
    virtual void Render() {}
    /// After destroyed objects are gone.
    virtual void FrameEnd() {}
    /// Before the active scene's objects are destroyed for a load.
    virtual void SceneUnloading(Scene& scene) { (void)scene; }
    /// After a scene's objects are built and awake.
    virtual void SceneLoaded(Scene& scene) { (void)scene; }
};

using SystemFactory = std::function<std::unique_ptr<EngineSystem>()>;

/// Registers a factory run by every Engine at construction; call from a static registrar.
void RegisterSystemFactory(SystemFactory f);
/// The registered factories.
const std::vector<SystemFactory>& SystemFactories();

} // namespace engine

#define VORTELAK_CONCAT2(a, b) a##b
#define VORTELAK_CONCAT(a, b) VORTELAK_CONCAT2(a, b)
/// Registers an EngineSystem subclass (default-constructible) for every engine.
#define VORTELAK_SYSTEM(T)                                                                                   \
    static const bool VORTELAK_CONCAT(vortelakSystem_, __LINE__) = [] {                                      \
        ::engine::RegisterSystemFactory([] { return std::unique_ptr<::engine::EngineSystem>(new T()); });    \
        return true;                                                                                         \
    }()
