/*
 * Drives a small engine frame by frame and checks which moments its behaviours get and in what
 * order. Recorders and a test system write into one shared journal; a test acts, steps the engine,
 * then takes the journal and compares it, so each check sees only what happened since the last
 * take. The journal is shared between tests and is emptied before each one. The same pattern
 * covers waking, enabling, destroying, game time, searches and scene changes, while the background
 * loads also let real time pass between frames.
 */
#include "Fixture.h"
#include "Recorder.h"
#include "engine/core/Time.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;
using vtest::Journal;
using vtest::Recorder;

VORTELAK_COMPONENT(Recorder);

namespace {

// `auto` makes a copy of the shared journal, so clearing the original leaves the result intact.
// Called without using the result, it drops the entries of the set-up.
std::vector<std::string> Take() {
    auto j = Journal();
    Journal().clear();
    return j;
}

// Writes the hooks of the frame loop into the journal.
class HookSystem : public EngineSystem {
public:
    void FixedStep(float) override { Journal().push_back("sys.FixedStep"); }
    void AfterUpdate(float) override { Journal().push_back("sys.AfterUpdate"); }
    void Render() override { Journal().push_back("sys.Render"); }
};

// On an active object AddComponent wakes the recorder at once, so its first entries carry the
// label "r" and only later ones the given label. A test that needs the label from the start sets
// it between BeginBuild and EndBuild instead.
Recorder* AddRecorder(GameObject* go, const std::string& label) {
    auto* r = go->AddComponent<Recorder>();
    r->label = label; // set after Awake already ran; Awake recorded as "r.Awake"
    return r;
}

// Holds only the options, not the engine: each test builds its own fixture, so it can change an
// option first, as the background load tests do.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    vtest::FixtureOptions Options() {
        vtest::FixtureOptions o;
        o.frameTime = 0.02; // one fixed step per frame
        return o;
    }
};

TEST_F(LifecycleTest, FrameOrderOfOneFrame) {
    vtest::Fixture f(Options());
    f.engine().AddSystem(std::make_unique<HookSystem>());
    AddRecorder(f.Create("A"), "a");
    // Awake and OnEnable belong to adding the component and come before any frame has run.
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    f.Step();
    // The system's hook follows the behaviours' moment in each pass: all FixedUpdate, then the
    // system's fixed step; all Update, then AfterUpdate. Start comes before the first fixed step,
    // so a behaviour never gets FixedUpdate unstarted.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.FixedUpdate", "sys.FixedStep", "a.Update",
                                                "sys.AfterUpdate", "a.LateUpdate", "sys.Render"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesAtFirstActivation) {
    vtest::Fixture f(Options());
    GameObject* go = f.Create("A");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    EXPECT_TRUE(Take().empty());
    f.Step();
    EXPECT_TRUE(Take().empty()) << "an inactive object gets no moments";
    go->SetActive(true);
    // The wake happens inside SetActive, without waiting for a frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.OnDisable", "r.OnEnable"})) << "Awake runs once";
    (void)r;
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButStartsOnlyWhenEnabled) {
    vtest::Fixture f(Options());
    f.engine().BeginBuild();
    GameObject* go = f.Create("A");
    auto* r = go->AddComponent<Recorder>();
    r->label = "a";
    // Switched off while the build is still open, so that EndBuild wakes a behaviour that is
    // already disabled: Awake runs, OnEnable does not.
    r->SetEnabled(false);
    f.engine().EndBuild();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake"}));
    f.Step(2);
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnEnable"}));
    f.Step();
    auto j = Take();
    // Stops the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j.front(), "a.Start");
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenKeepingTheirOwnFlag) {
    vtest::Fixture f(Options());
    GameObject* parent = f.Create("P");
    GameObject* child = f.Create("C", &parent->transform());
    AddRecorder(child, "c");
    Take();
    parent->SetActive(false);
    // Only the parent's flag was changed. The child keeps its own, which is why it comes back with
    // the parent and needs no SetActive of its own.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable"}));
    parent->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
    vtest::Fixture f(Options());
    Recorder* spawner = AddRecorder(f.Create("Spawner"), "s");
    bool spawned = false;
    spawner->onUpdate = [&](Recorder&) {
        // The callback runs every frame, and without this flag the second frame would add another
        // object with the same label.
        if (spawned) return;
        spawned = true;
        auto* n = f.Create("New")->AddComponent<Recorder>();
        n->label = "n";
    };
    f.Step();
    auto j = Take();
    // Created in Update: woke at once, no Start or LateUpdate in this frame.
    EXPECT_EQ(std::count(j.begin(), j.end(), "n.Start"), 0);
    EXPECT_EQ(std::count(j.begin(), j.end(), "n.LateUpdate"), 0);
    f.Step();
    j = Take();
    auto pos = [&](const std::string& s) { return std::find(j.begin(), j.end(), s) - j.begin(); };
    EXPECT_LT(pos("n.Start"), pos("n.Update"));
    // The new object starts even before the older one updates: pending starts are worked off ahead
    // of the Update pass.
    EXPECT_LT(pos("n.Start"), pos("s.Update"));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    vtest::Fixture f(Options());
    GameObject* victim = f.Create("Victim");
    AddRecorder(victim, "v");
    Ref<GameObject> handle(victim);
    Recorder* killer = AddRecorder(f.Create("Killer"), "k");
    bool sawItAfterDestroy = false;
    killer->onUpdate = [&](Recorder&) {
        // The handle is empty in any later frame, and there is nothing left to destroy then.
        if (!handle) return;
        Destroy(handle.get());
        sawItAfterDestroy = GameObject::Find("Victim") != nullptr && handle;
    };
    Take();
    f.Step();
    EXPECT_TRUE(sawItAfterDestroy) << "a destroyed object still answers until the frame ends";
    EXPECT_FALSE(handle) << "and is gone after it";
    auto j = Take();
    auto pos = [&](const std::string& s) { return std::find(j.begin(), j.end(), s) - j.begin(); };
    // An entry that is missing gets the position j.size(), so this first makes sure OnDestroy was
    // recorded; the comparisons below would mean little without it.
    ASSERT_LT(pos("v.OnDestroy"), static_cast<long>(j.size()));
    EXPECT_LT(pos("v.OnDisable"), pos("v.OnDestroy"));
    EXPECT_LT(pos("v.LateUpdate"), pos("v.OnDisable")) << "the object runs out its frame";
}

TEST_F(LifecycleTest, DestroyWithDelayUsesGameTime) {
    vtest::Fixture f(Options());
    Ref<GameObject> go(f.Create("Later"));
    // At 0.02 s a frame, four frames make 0.08 s and the object is still there; two more make 0.12
    // s and it is gone. The test keeps off the fifth frame, where the sum meets 0.1 and rounding
    // would decide.
    Destroy(go.get(), 0.1f);
    f.Step(4);
    EXPECT_TRUE(go);
    f.Step(2);
    EXPECT_FALSE(go);
}

TEST_F(LifecycleTest, ReferencesReadEmptyOnceTheTargetIsDestroyed) {
    vtest::Fixture f(Options());
    GameObject* go = f.Create("Clock");
    Ref<Recorder> comp(go->AddComponent<Recorder>());
    // The transform goes with its object just as an added component does, so one Destroy empties
    // both references.
    Ref<Transform> tr(&go->transform());
    ASSERT_TRUE(comp && tr);
    Destroy(go);
    f.Step();
    EXPECT_FALSE(comp);
    EXPECT_FALSE(tr);
    EXPECT_EQ(comp.get(), nullptr);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
    vtest::Fixture f(Options());
    GameObject* go = f.Create("A");
    Recorder* r = AddRecorder(go, "a");
    Take();
    Destroy(r);
    // Unlike an object, which can still be found until the frame ends, a component is hidden from
    // GetComponent as soon as Destroy is called; its OnDestroy still waits for the end of the
    // frame.
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr) << "a component being destroyed is not found";
    f.Step();
    auto j = Take();
    EXPECT_NE(std::find(j.begin(), j.end(), "a.OnDestroy"), j.end());
    EXPECT_TRUE(GameObject::Find("A"));
    // The list is empty although the object still has its transform, so the transform is not
    // counted among the components.
    EXPECT_TRUE(go->components().empty());
}

TEST_F(LifecycleTest, TimeScaleZeroStopsFixedStepsButNotUpdate) {
    vtest::Fixture f(Options());
    AddRecorder(f.Create("A"), "a");
    f.Step();
    Take();
    // The frame before this has already run Start and a fixed step at normal speed, and its
    // entries were dropped, so the counts below belong to the stopped time alone.
    Time::timeScale = 0;
    f.Step(3);
    auto j = Take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "a.FixedUpdate"), 0);
    EXPECT_EQ(std::count(j.begin(), j.end(), "a.Update"), 3);
    EXPECT_FLOAT_EQ(Time::delta(), 0.0f);
    EXPECT_NEAR(Time::unscaledDelta(), 0.02f, 1e-6);
    // The scale is static and not part of the fixture, so it is put back for whatever runs next.
    Time::timeScale = 1;
}

TEST_F(LifecycleTest, LongFrameIsClampedAndCatchesUpABoundedNumberOfSteps) {
    vtest::Fixture f(Options());
    AddRecorder(f.Create("A"), "a");
    // At one fixed step per 0.02 s, five seconds would ask for 250 steps. The frame's delta is cut
    // to kMaxDelta first, and the steps that remain are held to kMaxFixedSteps, so one long stall
    // cannot make the next frame just as long.
    f.engine().Step(5.0);
    auto j = Take();
    EXPECT_NEAR(Time::delta(), Time::kMaxDelta, 1e-6);
    const auto steps = std::count(j.begin(), j.end(), "a.FixedUpdate");
    EXPECT_GE(steps, 16);
    EXPECT_LE(steps, Time::kMaxFixedSteps);
}

TEST_F(LifecycleTest, FrameCountStartsAtZero) {
    vtest::Fixture f(Options());
    std::vector<int64_t> seen;
    Recorder* r = AddRecorder(f.Create("A"), "a");
    r->onUpdate = [&](Recorder&) { seen.push_back(Time::frameCount()); };
    f.Step(3);
    // Read inside Update, the first frame is number 0, so the count goes up only after the Update
    // pass.
    EXPECT_EQ(seen, (std::vector<int64_t>{0, 1, 2}));
}

TEST_F(LifecycleTest, SearchesSkipInactiveUnlessAsked) {
    vtest::Fixture f(Options());
    GameObject* a = f.Create("Hidden");
    a->tag = "Notebook";
    a->AddComponent<Recorder>();
    a->SetActive(false);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Notebook"), nullptr);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(FindObjectOfType<Recorder>(true), nullptr);
    a->SetActive(true);
    EXPECT_EQ(GameObject::FindWithTag("Notebook"), a);
    GameObject* child = f.Create("Leaf", &a->transform());
    // A slash in the name goes down the hierarchy: a child named "Leaf" under "Hidden".
    EXPECT_EQ(GameObject::Find("Hidden/Leaf"), child);
}

TEST_F(LifecycleTest, DontDestroyOnLoadKeepsObjectsAcrossLoads) {
    vtest::Fixture f(Options());
    f.AddScene("One", {{"objects", {{{"name", "Local"}}}}});
    f.AddScene("Two", {{"objects", nlohmann::json::array()}});
    ASSERT_TRUE(f.LoadScene("One"));
    GameObject* keep = f.Create("Keeper");
    AddRecorder(keep, "k");
    DontDestroyOnLoad(keep);
    // Kept as a Ref so that the test can ask after the load whether the object is gone.
    Ref<GameObject> local(GameObject::Find("Local"));
    ASSERT_TRUE(local);
    f.engine().LoadScene("Two");
    EXPECT_EQ(ActiveSceneName(), "One") << "a load waits for the next frame";
    // Drops the keeper's earlier entries, so an OnDestroy found below could only come from the
    // load.
    Take();
    f.Step();
    EXPECT_EQ(ActiveSceneName(), "Two");
    EXPECT_FALSE(local);
    EXPECT_TRUE(GameObject::Find("Keeper"));
    auto j = Take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "k.OnDestroy"), 0);
}

TEST_F(LifecycleTest, LeavingASceneDisablesEveryObjectThenDestroysEachOnceEvenWhenOneFreesAnother) {
    vtest::Fixture f(Options());
    f.AddScene("Old", {{"objects", nlohmann::json::array()}});
    f.AddScene("New", {{"objects", nlohmann::json::array()}});
    ASSERT_TRUE(f.LoadScene("Old"));
    GameObject* a = f.Create("A");
    GameObject* b = f.Create("B");
    GameObject* b1 = f.Create("B1", &b->transform());
    GameObject* c = f.Create("C");
    // While the old scene is being cleared, a's OnDestroy frees c on the spot. The clearing
    // therefore has to cope with an object on its list that has vanished, and must not destroy it
    // a second time.
    AddRecorder(a, "a")->onDestroy = [&f, c](Recorder&) { f.engine().DestroyImmediate(c); };
    AddRecorder(b, "b");
    AddRecorder(b1, "b1");
    AddRecorder(c, "c");
    f.Step();
    Ref<GameObject> refs[] = {Ref<GameObject>(a), Ref<GameObject>(b), Ref<GameObject>(b1),
                              Ref<GameObject>(c)};
    Take();
    f.engine().LoadScene("New");
    f.Step();
    ASSERT_EQ(ActiveSceneName(), "New");
    for (auto& r : refs) EXPECT_FALSE(r);
    const auto j = Take();
    // The first OnDestroy of any object marks the line between the two passes: each OnDisable has
    // to come before it, whichever object it belongs to.
    const auto firstDestroy = std::find_if(
        j.begin(), j.end(), [](const std::string& e) { return e.find(".OnDestroy") != std::string::npos; });
    for (const char* who : {"a", "b", "b1", "c"}) {
        const std::string off = std::string(who) + ".OnDisable", gone = std::string(who) + ".OnDestroy";
        // For c this shows that it was destroyed by a's callback and not again by the clearing;
        // for b1, that going with its parent b does not make a second call.
        EXPECT_EQ(std::count(j.begin(), j.end(), gone), 1) << who;
        EXPECT_EQ(std::count(j.begin(), j.end(), off), 1) << who;
        EXPECT_LT(std::find(j.begin(), j.end(), off), firstDestroy) << who << ": every object is off first";
    }
    EXPECT_TRUE(f.engine().activeScene().objects().empty());
}

TEST_F(LifecycleTest, UnknownSceneIsALoggedErrorOnly) {
    vtest::Fixture f(Options());
    f.AddScene("Here", {{"objects", {{{"name", "Stay"}}}}});
    ASSERT_TRUE(f.LoadScene("Here"));
    // The request itself does not fail visibly; the test steps a frame, then looks for the error
    // and finds the old scene untouched.
    f.engine().LoadScene("Nowhere");
    f.Step();
    EXPECT_EQ(ActiveSceneName(), "Here");
    EXPECT_TRUE(f.LogContains("Nowhere", LogLevel::Error));
    EXPECT_TRUE(GameObject::Find("Stay"));
}

/// Steps frames (a millisecond apart) until the background load is done; false after 5000 frames.
bool StepUntilLoaded(vtest::Fixture& f, const AsyncOperation& op) {
    // The sleep sits in the condition, so the reader gets real time between frames. With 5000
    // checks of at least a millisecond the load has about five seconds before the test gives up.
    return f.StepUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return op.isDone;
        },
        5000);
}

TEST_F(LifecycleTest, AsyncLoadRunsTheOldSceneUntilReady) {
    vtest::FixtureOptions o = Options();
    // Otherwise the load would land on the next frame, and there would be no waiting to test.
    o.repeatable = false;
    vtest::Fixture f(o);
    f.AddScene("Old", {{"objects", {{{"name", "OldThing"}}}}});
    f.AddScene("New", {{"objects", {{{"name", "NewThing"}}}}});
    ASSERT_TRUE(f.LoadScene("Old"));
    auto op = f.engine().LoadSceneAsync("New");
    ASSERT_TRUE(op);
    EXPECT_TRUE(GameObject::Find("OldThing"));
    ASSERT_TRUE(StepUntilLoaded(f, *op));
    EXPECT_EQ(ActiveSceneName(), "New");
    EXPECT_TRUE(GameObject::Find("NewThing"));
    // An unknown scene gives no operation at all, so a caller has to check for null before asking
    // isDone.
    EXPECT_EQ(f.engine().LoadSceneAsync("Missing"), nullptr);
}

// Reads every scene slowly, as a big school on a busy machine does.
class SlowLoader : public SceneLoader {
public:
    bool Exists(const std::string& name) override { return name == "Old" || name == "New"; }
    // Only the scene loaded in the background is slow. The returned pointer is not null but
    // carries nothing of use; Build ignores it and works from the name.
    std::shared_ptr<const void> Prepare(const std::string& name) override {
        if (name == "New") std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return std::make_shared<int>(0);
    }
    bool Build(const std::string& name, std::shared_ptr<const void>, Scene& scene) override {
        Engine::Get()->CreateObjectIn(scene, name + "Thing");
        return true;
    }
};

// In a repeatable engine the background load lands on the next frame however slow the read, so
// the frame the scene changes on (and with it the run) does not hang on the reader's speed.
TEST_F(LifecycleTest, AsyncLoadLandsOnTheNextFrameOnlyInARepeatableEngine) {
    for (const bool repeatable : {true, false}) {
        SCOPED_TRACE(repeatable ? "repeatable" : "player's game");
        vtest::FixtureOptions o = Options();
        o.repeatable = repeatable;
        vtest::Fixture f(o);
        f.engine().SetSceneLoader(std::make_unique<SlowLoader>());
        ASSERT_TRUE(f.engine().LoadSceneNow("Old"));
        auto op = f.engine().LoadSceneAsync("New");
        ASSERT_TRUE(op);
        // One frame is far shorter than the 150 ms read. The repeatable engine waits for the
        // reader within this frame and changes scene; the other finishes the frame in the old
        // scene and leaves the load pending.
        f.Step();
        EXPECT_EQ(ActiveSceneName(), repeatable ? "New" : "Old");
        EXPECT_EQ(op->isDone, repeatable);
        EXPECT_EQ(GameObject::Find("NewThing") != nullptr, repeatable);
        ASSERT_TRUE(StepUntilLoaded(f, *op));
        EXPECT_EQ(ActiveSceneName(), "New");
    }
}

} // namespace
