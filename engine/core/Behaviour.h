#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;

/// Pointer event passed to UI and 3D pointer moments.
struct PointerEventData {
    Vector2 position{0, 0}; // pixels, origin bottom-left
    int button = 0;         // 0 left, 1 right, 2 middle
    int pointerId = -1;     // -1..-3 mouse buttons, touch ids from 0
};

/// A component with per-frame moments and routines. Every game class is one.
/// Start runs once before the first Update; Update, FixedUpdate and LateUpdate run only while the
/// object is active and the behaviour enabled.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}

    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }

    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    /// Every frame the pointer rests on this object's collider.
    virtual void OnMouseOver() {}
    virtual void OnMouseEnter() {}
    virtual void OnMouseExit() {}
    /// When a mouse button goes down on this object's collider.
    virtual void OnMouseDown() {}

    /// Starts a routine owned by this behaviour; it runs at once up to its first wait. It stops when
    /// the object is deactivated or destroyed (not when only the behaviour is disabled).
    RoutineHandle StartRoutine(Routine r);
    /// Stops one routine started by this behaviour.
    void StopRoutine(RoutineHandle h);
    /// Stops every routine this behaviour started.
    void StopAllRoutines();
    /// True while the routine is still running.
    bool IsRoutineRunning(RoutineHandle h) const;

    bool started() const { return started_; }

protected:
    void EngineEnable() override;
    void EngineDisable(bool objectDeactivated) override;

private:
    friend class Engine;
    bool started_ = false;
    bool queuedForStart_ = false;
    size_t slot_ = static_cast<size_t>(-1);
};

} // namespace engine
