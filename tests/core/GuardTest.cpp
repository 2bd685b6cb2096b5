// A behaviour call that throws is logged with the class, the method and the object, that behaviour
// is disabled and the frame goes on: frame passes, lifecycle moments, moments sent by a system,
// routines and event calls.
#include "Fixture.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Guard.h"
#include "engine/core/Reflection.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Throws from whichever moment `throwIn` names; counts the moments it gets.
class Faulty : public Behaviour {
public:
    // Has to be set before the behaviour wakes if the throw is to come from Awake or OnEnable. A
    // value that matches no moment leaves the behaviour running normally.
    std::string throwIn;
    std::vector<std::string> seen;

    // Records the moment before it throws, so a call that threw still counts: one entry in `seen`
    // means the moment was sent once, not that it succeeded.
    void Hit(const std::string& moment) {
        seen.push_back(moment);
        if (moment == throwIn) throw std::runtime_error("broken " + moment);
    }
    void Awake() override { Hit("Awake"); }
    void OnEnable() override { Hit("OnEnable"); }
    void Start() override { Hit("Start"); }
    void Update() override { Hit("Update"); }
    void LateUpdate() override { Hit("LateUpdate"); }
    void OnDisable() override { Hit("OnDisable"); }
    void OnDestroy() override { Hit("OnDestroy"); }
    void OnMouseDown() override { Hit("OnMouseDown"); }
    void Explode() { Hit("Explode"); }
    void Count() { Hit("Count"); }

    // Never ends by itself. The first tick comes before the first wait, so the count is one ahead
    // of the frames waited; `ticks` has to stay valid for as long as the routine is resumed.
    Routine Ticking(int* ticks) {
        for (;;) {
            ++*ticks;
            co_await NextFrame{};
        }
    }
    Routine ThrowsAfterAFrame() {
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    }
    Routine ThrowingChild() {
        co_await NextFrame{};
        throw std::runtime_error("child broke");
    }
    // The line after the wait is reached only if the child ends normally, so "parent resumed" in
    // `seen` would show that the parent went on after a failed child.
    Routine ParentOfThrowingChild() {
        co_await ThrowingChild();
        seen.push_back("parent resumed");
    }
    // The exception comes out of the condition and not out of a statement of the routine, so the
    // guard has to cover the evaluation of a wait as well as the routine's own body.
    Routine WaitsOnAThrowingCondition() {
        co_await WaitUntil([]() -> bool { throw std::runtime_error("condition broke"); });
        seen.push_back("after wait");
    }

    // Event calls name their method by string, so the two methods used that way are described
    // here.
    static void Reflect(TypeBuilder<Faulty>& t) {
        t.method("Explode", &Faulty::Explode).method("Count", &Faulty::Count);
    }
};

// Sends a moment to its target once per fixed step, as the physics sends trigger moments.
class MomentSender : public EngineSystem {
public:
    // Held as a Ref, so the sender reads null and sends nothing once the target is destroyed.
    Ref<Faulty> target;
    // The guard disables a target that throws, and the check for active and enabled then stops the
    // next step from sending again. The name passed to CallGuarded is the one that appears in the
    // log.
    void FixedStep(float) override {
        if (Faulty* b = target.get())
            if (b->isActiveAndEnabled()) CallGuarded(*b, "OnMouseDown", [b] { b->OnMouseDown(); });
    }
};

// The lambda is called on the spot, so the options are filled in before the fixture is built from
// them. Each test gets a new object of this struct, and with it a new fixture.
struct GuardTest : ::testing::Test {
    vtest::Fixture f{[] {
        vtest::FixtureOptions o;
        o.frameTime = 0.02; // one fixed step per frame
        return o;
    }()};

    // The object wakes inside EndBuild, so when `throwIn` names Awake or OnEnable the throw has
    // already been handled by the time this returns. The returned pointer is still valid then,
    // because a throw disables the behaviour and does not destroy it.
    Faulty* Add(const std::string& object, const std::string& throwIn) {
        f.engine().BeginBuild(); // fields are set before Awake, as a scene load does
        auto* b = f.Create(object)->AddComponent<Faulty>();
        b->throwIn = throwIn;
        f.engine().EndBuild();
        return b;
    }
    int Count(const std::vector<std::string>& seen, const std::string& moment) {
        return static_cast<int>(std::count(seen.begin(), seen.end(), moment));
    }
};

TEST_F(GuardTest, ThrowInAFramePassDisablesOnlyThatBehaviourAndTheFrameGoesOn) {
    struct Case {
        const char* method;
    };
    for (const Case c : {Case{"Start"}, Case{"Update"}, Case{"LateUpdate"}}) {
        SCOPED_TRACE(c.method);
        // All cases share one engine and one log, so the log is emptied for the count of exactly
        // one error to belong to this case.
        f.ClearLog();
        Faulty* bad = Add("Bad", c.method);
        Faulty* before = Add("Before", "");
        Faulty* after = Add("After", "");
        // Three frames tell "called once" from "called every frame". With Update as the case, the
        // bad behaviour throws in the first frame and is skipped in the next two, so it counts 1
        // while the others count 3.
        f.Step(3);
        EXPECT_TRUE(f.LogContains(std::string("Faulty.") + c.method + " on \"Bad\" threw: broken " + c.method,
                                  LogLevel::Error));
        EXPECT_EQ(f.CountLog(LogLevel::Error), 1) << "logged once";
        EXPECT_FALSE(bad->enabled());
        EXPECT_EQ(Count(bad->seen, c.method), 1) << "not called again once disabled";
        EXPECT_EQ(Count(bad->seen, "OnDisable"), 1) << "the disable runs its moment";
        for (Faulty* ok : {before, after}) {
            EXPECT_TRUE(ok->enabled());
            EXPECT_EQ(Count(ok->seen, "Update"), 3) << "the others in the same pass still run";
            EXPECT_EQ(Count(ok->seen, "LateUpdate"), 3);
        }
        // Clears the stage for the next case, which adds objects of the same names to the same
        // engine.
        for (GameObject* go : {&bad->gameObject(), &before->gameObject(), &after->gameObject()})
            f.engine().DestroyImmediate(go);
    }
}

TEST_F(GuardTest, ThrowInAwakeOrOnEnableLeavesTheBehaviourDisabledAndUnstarted) {
    for (const char* method : {"Awake", "OnEnable"}) {
        SCOPED_TRACE(method);
        // Emptied before Add, since the throw happens inside Add and is already logged when the
        // first frame runs.
        f.ClearLog();
        Faulty* bad = Add("Bad", method);
        Faulty* other = Add("Other", "");
        f.Step(2);
        EXPECT_TRUE(f.LogContains(std::string("Faulty.") + method + " on \"Bad\"", LogLevel::Error));
        EXPECT_FALSE(bad->enabled());
        EXPECT_FALSE(bad->isActiveAndEnabled());
        EXPECT_EQ(Count(bad->seen, "Start"), 0);
        EXPECT_EQ(Count(bad->seen, "Update"), 0);
        EXPECT_EQ(Count(other->seen, "Update"), 2);
        // The object still goes away cleanly, with OnDestroy since it woke.
        f.engine().DestroyImmediate(&bad->gameObject());
        f.engine().DestroyImmediate(&other->gameObject());
    }
}

// Both objects are destroyed through the normal end-of-frame path. A throw in either moment must
// not cut that path short, or the object would be left half torn down.
TEST_F(GuardTest, ThrowInOnDisableOrOnDestroyStillDestroysTheObject) {
    Faulty* onDisable = Add("A", "OnDisable");
    Faulty* onDestroy = Add("B", "OnDestroy");
    Faulty* other = Add("C", "");
    f.Step();
    // The Refs are what can be asked afterwards; the raw pointers dangle once the second frame has
    // ended.
    Ref<GameObject> a(&onDisable->gameObject()), b(&onDestroy->gameObject());
    Destroy(a.get());
    Destroy(b.get());
    f.Step();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(f.LogContains("Faulty.OnDisable on \"A\" threw", LogLevel::Error));
    EXPECT_TRUE(f.LogContains("Faulty.OnDestroy on \"B\" threw", LogLevel::Error));
    EXPECT_EQ(Count(other->seen, "Update"), 2);
}

// In the first frame the sender's call throws and the target is disabled. In the next two the
// sender finds it disabled and skips it, which gives one OnMouseDown over three fixed steps.
TEST_F(GuardTest, ThrowInAMomentSentByASystemDisablesTheTarget) {
    Faulty* bad = Add("Trigger", "OnMouseDown");
    Faulty* other = Add("Other", "");
    auto sender = std::make_unique<MomentSender>();
    // Set before the move below, which leaves `sender` empty.
    sender->target = bad;
    f.engine().AddSystem(std::move(sender));
    f.Step(3);
    EXPECT_TRUE(f.LogContains("Faulty.OnMouseDown on \"Trigger\" threw", LogLevel::Error));
    EXPECT_EQ(Count(bad->seen, "OnMouseDown"), 1);
    EXPECT_FALSE(bad->enabled());
    EXPECT_EQ(Count(other->seen, "Update"), 3);
}

TEST_F(GuardTest, ThrowingRoutineEndsDisablesItsOwnerAndOtherRoutinesGoOn) {
    Faulty* owner = Add("Owner", "");
    Faulty* other = Add("Other", "");
    f.Step();
    int ownTicks = 0, otherTicks = 0;
    const RoutineHandle bad = owner->StartRoutine(owner->ThrowsAfterAFrame());
    const RoutineHandle own = owner->StartRoutine(owner->Ticking(&ownTicks));
    other->StartRoutine(other->Ticking(&otherTicks));
    // The throwing routine gets past its wait within these frames. The other behaviour's ticks
    // come to 4: one inside StartRoutine, before the first wait, and one for each of the three
    // frames. Its Update count is also 4, from the frame before and these three.
    f.Step(3);
    EXPECT_TRUE(f.LogContains("Faulty.routine on \"Owner\" threw: routine broke", LogLevel::Error));
    EXPECT_EQ(f.CountLog(LogLevel::Error), 1);
    EXPECT_FALSE(owner->IsRoutineRunning(bad)) << "the routine has ended";
    EXPECT_FALSE(owner->enabled());
    EXPECT_TRUE(owner->IsRoutineRunning(own)) << "a disable does not stop the owner's other routines";
    EXPECT_EQ(otherTicks, 4);
    EXPECT_EQ(Count(other->seen, "Update"), 4);
    // The two left are the endless tickers, one for each behaviour.
    EXPECT_EQ(f.engine().routines().count(), 2u) << "the ended routine was freed";
}

TEST_F(GuardTest, ThrowingChildRoutineNeverResumesItsParent) {
    Faulty* owner = Add("Owner", "");
    f.Step();
    // The handle belongs to the parent routine. A throw in the child has to end the whole chain,
    // or the parent would wait for a child that never finishes.
    const RoutineHandle h = owner->StartRoutine(owner->ParentOfThrowingChild());
    f.Step(3);
    EXPECT_TRUE(f.LogContains("Faulty.routine on \"Owner\" threw: child broke", LogLevel::Error));
    EXPECT_FALSE(owner->IsRoutineRunning(h));
    EXPECT_EQ(Count(owner->seen, "parent resumed"), 0);
}

TEST_F(GuardTest, ThrowingWaitConditionEndsTheRoutine) {
    Faulty* owner = Add("Owner", "");
    f.Step();
    const RoutineHandle h = owner->StartRoutine(owner->WaitsOnAThrowingCondition());
    f.Step(3);
    EXPECT_TRUE(f.LogContains("Faulty.routine on \"Owner\" threw: condition broke", LogLevel::Error));
    EXPECT_FALSE(owner->IsRoutineRunning(h));
    EXPECT_EQ(Count(owner->seen, "after wait"), 0);
    // A single error over three frames shows that the broken condition is not evaluated again each
    // frame.
    EXPECT_EQ(f.CountLog(LogLevel::Error), 1);
}

Routine ThrowsWithNoOwner() {
    co_await NextFrame{};
    throw std::runtime_error("loose routine broke");
}

TEST_F(GuardTest, ThrowingRoutineWithNoOwnerIsLoggedAndEnds) {
    Faulty* other = Add("Other", "");
    // With no owner there is no class or object to name and nothing to disable, so the log uses a
    // different sentence and ending the routine is the whole response.
    const RoutineHandle h = f.engine().routines().Start(nullptr, ThrowsWithNoOwner());
    f.Step(2);
    EXPECT_TRUE(f.LogContains("A routine with no owner threw: loose routine broke", LogLevel::Error));
    EXPECT_FALSE(f.engine().routines().IsRunning(h));
    EXPECT_EQ(Count(other->seen, "Update"), 2);
}

// Mixes the kinds of call an event holds: calls by method name on a target, plain listeners and a
// listener tied to an owner. What a throw disables depends on the kind: the target, nothing, or
// the owner.
TEST_F(GuardTest, ThrowingEventCallDisablesItsTargetAndTheOtherCallsRun) {
    Faulty* bad = Add("Bad", "Explode");
    Faulty* good = Add("Good", "");
    Faulty* listenerOwner = Add("Listener", "");
    f.Step();
    Event<> e;
    e.persistent.push_back({bad, "Explode", nullptr});
    e.persistent.push_back({good, "Count", nullptr});
    // The listeners capture these by reference, so they must live at least as long as the last
    // Invoke.
    int unowned = 0, owned = 0, after = 0;
    e.AddListener([&] {
        ++unowned;
        throw std::runtime_error("listener broke");
    });
    e.AddListener(*listenerOwner, [&] {
        ++owned;
        throw std::runtime_error("owned listener broke");
    });
    e.AddListener([&] { ++after; });
    e.Invoke();
    // The second round shows what the first throw left behind: both listeners that threw are
    // called again, although the owner of one is disabled by now.
    e.Invoke();
    EXPECT_TRUE(f.LogContains("Faulty.Explode on \"Bad\" threw: broken Explode", LogLevel::Error));
    EXPECT_TRUE(f.LogContains("An event listener threw: listener broke", LogLevel::Error));
    EXPECT_TRUE(
        f.LogContains("Faulty.event listener on \"Listener\" threw: owned listener broke", LogLevel::Error));
    EXPECT_FALSE(bad->enabled());
    EXPECT_FALSE(listenerOwner->enabled());
    EXPECT_TRUE(good->enabled());
    EXPECT_EQ(Count(good->seen, "Count"), 2) << "the calls after the throwing one still run";
    EXPECT_EQ(unowned, 2) << "a listener added by code stays";
    EXPECT_EQ(owned, 2) << "an owned listener runs while its owner exists, enabled or not";
    EXPECT_EQ(after, 2);
    f.Step();
    // One update from the frame before the event and one from this frame; Invoke itself runs no
    // frame pass.
    EXPECT_EQ(Count(good->seen, "Update"), 2) << "the frame goes on";
}

// The listener adds what it hears: 2 from the first call. Had it still run after its owner was
// gone, the second call would have made the sum 7.
TEST_F(GuardTest, OwnedListenerIsSkippedOnceItsOwnerIsDestroyed) {
    Faulty* owner = Add("Owner", "");
    Event<int> e;
    int heard = 0;
    e.AddListener(*owner, [&](int v) { heard += v; });
    e.Invoke(2);
    Destroy(&owner->gameObject());
    // Destroy waits for the end of a frame, so the owner is really gone only after this step.
    f.Step();
    e.Invoke(5);
    EXPECT_EQ(heard, 2);
}

} // namespace

VORTELAK_COMPONENT(Faulty);
