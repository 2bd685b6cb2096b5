/*
 * Owns the scenes, systems and pass list and runs the frame. Step applies a pending scene change,
 * runs Start, fixed steps, Update, routines, LateUpdate and rendering, then frees what Destroy
 * queued. Objects created between BeginBuild and EndBuild wake together; others are live at once.
 * Behaviours sit in the pass list by slot, and removal leaves a hole until CompactBehaviours.
 * Scene loads split into Prepare, which may run on another thread, and Build, which runs in
 * ReplaceActiveScene.
 */
#include "engine/core/Engine.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>

namespace engine {

namespace {
std::vector<SystemFactory>& Factories() {
    static std::vector<SystemFactory> f;
    return f;
}
} // namespace

void RegisterSystemFactory(SystemFactory f) { Factories().push_back(std::move(f)); }
const std::vector<SystemFactory>& SystemFactories() { return Factories(); }

Engine::Engine(const EngineConfig& config) : repeatable_(config.repeatable) {
    if (current_) Log::Warning("A second engine was created; the newest one is now the running engine.");
    // Set before the factories run, so systems built below already have a current engine.
    current_ = this;
    Time::Reset();
    Random::Seed(config.seed);
    Input::Reset();
    active_ = std::make_unique<Scene>("");
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    templates_ = std::make_unique<Scene>("Templates");
    for (auto& f : Factories())
        if (auto s = f()) AddSystem(std::move(s));
}

Engine::~Engine() {
    // OnDisable and OnDestroy run while the systems and current_ still exist; routines they start
    // are removed by the second Clear.
    routines_.Clear();
    for (Scene* s : {active_.get(), persistent_.get()}) DestroyTreesNow(s->roots());
    // Templates never woke: just free them.
    templates_.reset();
    routines_.Clear();
    systems_.clear();
    active_.reset();
    persistent_.reset();
    if (current_ == this) current_ = nullptr;
}

void Engine::AddSystem(std::unique_ptr<EngineSystem> s) {
    systems_.push_back(std::move(s));
    // Stable, so systems of equal order keep the order they were added in.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

GameObject* Engine::CreateObject(const std::string& name, Transform* parent) {
    Scene& s = parent && parent->gameObject().scene() ? *parent->gameObject().scene() : *active_;
    return CreateObjectIn(s, name, parent);
}

GameObject* Engine::CreateObjectIn(Scene& scene, const std::string& name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(name));
    GameObject* raw = go.get();
    raw->scene_ = &scene;
    raw->template_ = &scene == templates_.get();
    scene.objects_.push_back(std::move(go));
    if (parent) {
        raw->transform().SetParent(parent, false);
        raw->activeInHierarchy_ = raw->activeSelf_ && parent->gameObject().activeInHierarchy();
    }
    // Templates are neither batched nor made live, and RefreshState ignores them.
    if (raw->template_) return raw;
    if (buildDepth_ > 0)
        batch_.push_back(raw);
    else
        raw->live_ = true;
    return raw;
}

void Engine::BeginBuild() { ++buildDepth_; }

void Engine::EndBuild() {
    VORTELAK_ASSERT(buildDepth_ > 0, "EndBuild without a matching BeginBuild");
    // Only the outermost call wakes the batch: at depth 2 the first EndBuild leaves 1 and returns.
    if (--buildDepth_ > 0) return;
    std::vector<GameObject*> woken;
    // Swapped out so a build started by an Awake gets its own batch.
    woken.swap(batch_);
    std::vector<Ref<GameObject>> refs(woken.begin(), woken.end());
    // The whole batch goes live first, so an Awake that activates another object of it finds that
    // object ready to react.
    for (auto& r : refs) r->live_ = true;
    for (auto& r : refs)
        if (GameObject* go = r.get()) go->Wake();
}

void Engine::RegisterBehaviour(Behaviour* b) {
    VORTELAK_ASSERT(b->slot_ == static_cast<size_t>(-1), "a behaviour was registered twice");
    b->slot_ = behaviours_.size();
    behaviours_.push_back(b);
}

void Engine::UnregisterBehaviour(Behaviour* b) {
    // An unregistered behaviour has the largest size_t as its slot, fails the bounds test and
    // leaves the list alone.
    if (b->slot_ < behaviours_.size() && behaviours_[b->slot_] == b) {
        behaviours_[b->slot_] = nullptr;
        ++behaviourHoles_;
    }
    b->slot_ = static_cast<size_t>(-1);
}

// Closes holes in place and keeps the order: [A, null, B] becomes [A, B] and B's slot goes from 2
// to 1. Step runs it after its passes, since moving entries during one would make the loop skip
// behaviours.
void Engine::CompactBehaviours() {
    if (behaviourHoles_ == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < behaviours_.size(); ++r) {
        if (!behaviours_[r]) continue;
        VORTELAK_ASSERT(behaviours_[r]->slot_ == r,
                        "a behaviour's slot does not match its place in the pass list");
        behaviours_[r]->slot_ = w;
        behaviours_[w++] = behaviours_[r];
    }
    behaviours_.resize(w);
    behaviourHoles_ = 0;
}

void Engine::QueueStart(Behaviour* b) { startQueue_.emplace_back(b); }

void Engine::RunStartPass() {
    // A Start may enable further behaviours; they land in the emptied queue and start in the same
    // pass.
    while (!startQueue_.empty()) {
        std::vector<Ref<Behaviour>> queue;
        queue.swap(startQueue_);
        for (auto& r : queue) {
            Behaviour* b = r.get();
            if (!b || b->started_) continue;
            // Cleared before the test below, so EngineEnable can queue again a behaviour that was
            // disabled while waiting.
            b->queuedForStart_ = false;
            if (!b->isActiveAndEnabled()) continue; // queued again when next enabled
            // Set first, so re-enabling inside Start does not queue it again.
            b->started_ = true;
            ReportEmptyRequiredFields(*b);
            CallGuarded(*b, "Start", [b] { b->Start(); });
        }
    }
}

void Engine::Step(double unscaledSeconds) {
    ApplySceneLoad();
    Time::BeginFrame(unscaledSeconds);
    Input::BeginFrame();
    for (auto& s : systems_) s->FrameStart();

    RunStartPass();

    fixedAccumulator_ += Time::delta();
    int steps = 0;
    constexpr double kEps = 1e-7;
    // Runs as many whole steps as fit, up to the cap: if the step were 0.02, an accumulator of
    // 0.05 would give two steps and leave 0.01 for the next frame. kEps keeps rounding from losing
    // a step that is a hair short.
    while (fixedAccumulator_ + kEps >= Time::kFixedDelta && steps < Time::kMaxFixedSteps) {
        Time::SetInFixed(true);
        // Behaviours added during the pass lie past n and wait; the list is indexed afresh each
        // turn because it can grow and move.
        const size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (b && b->started_ && b->isActiveAndEnabled())
                CallGuarded(*b, "FixedUpdate", [b] { b->FixedUpdate(); });
        }
        for (auto& s : systems_) s->FixedStep(Time::kFixedDelta);
        Time::SetInFixed(false);
        fixedAccumulator_ -= Time::kFixedDelta;
        ++steps;
    }
    // After a long frame the backlog beyond one step is dropped, so it cannot pile up over later
    // frames.
    if (steps == Time::kMaxFixedSteps)
        fixedAccumulator_ = std::min(fixedAccumulator_, double(Time::kFixedDelta));

    // Catches behaviours enabled during the fixed steps, so they get Start before their first
    // Update.
    RunStartPass();
    {
        const size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (b && b->started_ && b->isActiveAndEnabled()) CallGuarded(*b, "Update", [b] { b->Update(); });
        }
    }
    routines_.Tick(RoutinePhase::Update);
    for (auto& s : systems_) s->AfterUpdate(Time::delta());
    {
        const size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            // Null when the behaviour was freed earlier in the frame; one first enabled during
            // Update has not started yet and waits for the next frame.
            Behaviour* b = behaviours_[i];
            if (b && b->started_ && b->isActiveAndEnabled())
                CallGuarded(*b, "LateUpdate", [b] { b->LateUpdate(); });
        }
    }
    for (auto& s : systems_) s->AfterLateUpdate();
    for (auto& s : systems_) s->Render();
    routines_.Tick(RoutinePhase::EndOfFrame);
    // Comes after rendering, so objects passed to Destroy stay allocated through the frame's
    // passes; compaction follows to close the holes they leave.
    FlushDestroyed();
    CompactBehaviours();
    for (auto& s : systems_) s->FrameEnd();
}

void Engine::Destroy(GameObject* go, float delay) {
    if (!go || go->template_) return;
    PendingDestroy p;
    p.object = go;
    p.at = Time::time() + std::max(0.0f, delay);
    if (delay <= 0) go->destroyPending_ = true;
    destroyQueue_.push_back(std::move(p));
}

void Engine::Destroy(Component* c) {
    if (!c) return;
    // Marked at once, so a later RefreshState counts it as inactive; FlushDestroyed frees it.
    c->destroyPending_ = true;
    PendingDestroy p;
    p.component = c;
    p.at = Time::time();
    destroyQueue_.push_back(std::move(p));
}

void Engine::FlushDestroyed() {
    // A destroy moment may ask for more destruction: loop until nothing due is left.
    for (int guard = 0; guard < 64; ++guard) {
        std::vector<PendingDestroy> due, later;
        for (auto& p : destroyQueue_) {
            if (p.at <= Time::time() + 1e-9)
                due.push_back(std::move(p));
            else
                later.push_back(std::move(p));
        }
        destroyQueue_ = std::move(later);
        if (due.empty()) break;
        for (auto& p : due) {
            // Refs read null once their target is freed, so a second request for it is skipped.
            if (Component* c = p.component.get()) {
                GameObject& go = c->gameObject();
                if (c->enabledCalled_) {
                    c->enabledCalled_ = false;
                    // True makes a Behaviour stop its routines as well.
                    c->EngineDisable(true);
                }
                if (c->awoken_) CallGuarded(*c, "OnDestroy", [c] { c->OnDestroy(); });
                auto& comps = go.components_;
                // Searched for only now, since the callbacks may have changed the list.
                for (size_t i = 0; i < comps.size(); ++i) {
                    if (comps[i].get() == c) {
                        auto keep = std::move(comps[i]);
                        comps.erase(comps.begin() + static_cast<std::ptrdiff_t>(i));
                        break; // `keep` frees the component here
                    }
                }
            }
            if (GameObject* go = p.object.get()) DestroyTreeNow(go);
        }
    }
    routines_.Collect();
}

void Engine::DestroyImmediate(GameObject* go) {
    if (go) DestroyTreeNow(go);
}

// Collects the tree with parents before children; despite the name it sets no flag, which lets
// DontDestroyOnLoad use it too.
static void MarkPending(GameObject* go, std::vector<Ref<GameObject>>& order) {
    order.emplace_back(go);
    for (Transform* c : go->transform().children()) MarkPending(&c->gameObject(), order);
}

void Engine::DestroyTreeNow(GameObject* root) { DestroyTreesNow({root}); }

// Works in phases over all the roots: mark everything, disable, call OnDestroy, then free.
// Callbacks thus see the whole set marked, and they run before this call frees anything.
void Engine::DestroyTreesNow(const std::vector<GameObject*>& roots) {
    std::vector<Ref<GameObject>> tree;
    for (GameObject* root : roots)
        if (root) MarkPending(root, tree);
    for (auto& r : tree)
        if (GameObject* go = r.get()) {
            go->destroyPending_ = true;
            for (auto& c : go->components_) c->destroyPending_ = true;
        }
    for (auto& r : tree) {
        GameObject* go = r.get();
        if (!go) continue;
        // By index, as a callback may add components and move the list.
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->EngineDisable(true);
            }
        }
    }
    for (auto& r : tree) {
        GameObject* go = r.get();
        if (!go) continue;
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->awoken_) {
                c->awoken_ = false;
                CallGuarded(*c, "OnDestroy", [c] { c->OnDestroy(); });
            }
        }
    }
    // Take the objects out of their scenes' lists in one pass per scene (an OnDestroy may have freed
    // some already), then free leaves first.
    std::vector<Scene*> scenes;
    for (size_t i = 0; i < tree.size(); ++i)
        if (GameObject* go = tree[i].get()) {
            // The place in tree serves both as the mark for the sweep below and as the index into
            // owned.
            go->freeSlot_ = static_cast<int>(i);
            if (go->scene_ && std::find(scenes.begin(), scenes.end(), go->scene_) == scenes.end())
                scenes.push_back(go->scene_);
        }
    std::vector<std::unique_ptr<GameObject>> owned(tree.size());
    for (Scene* s : scenes) {
        auto& v = s->objects_;
        size_t kept = 0;
        // One sweep moves marked objects to owned and slides the rest down in order, instead of
        // one erase per object.
        for (auto& o : v) {
            if (o->freeSlot_ >= 0)
                owned[static_cast<size_t>(o->freeSlot_)] = std::move(o);
            else
                v[kept++] = std::move(o);
        }
        v.resize(kept);
    }
    // Parents precede children in tree, so walking back frees leaves first: A, B, C nested in that
    // order go C, B, A.
    for (size_t i = owned.size(); i-- > 0;) {
        if (!owned[i]) continue;
        owned[i]->transform().SetParent(nullptr, false);
        owned[i].reset();
    }
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go || go->template_) return;
    // The whole tree moves even when a child is passed, and object by object, because scenes own
    // their objects in a flat list.
    GameObject* root = &go->transform().root().gameObject();
    if (root->scene_ == persistent_.get()) return;
    std::vector<Ref<GameObject>> tree;
    MarkPending(root, tree);
    for (auto& r : tree) {
        GameObject* o = r.get();
        Scene* from = o->scene_;
        auto& v = from->objects_;
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i].get() == o) {
                persistent_->objects_.push_back(std::move(v[i]));
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        o->scene_ = persistent_.get();
    }
}

bool Engine::SceneExists(const std::string& name) {
    if (loader_ && loader_->Exists(name)) return true;
    Log::Error("Scene \"" + name + "\" does not exist; add it to content/scenes/ or fix the name.");
    return false;
}

// Only records the name; ApplySceneLoad acts at the start of the next Step, and a later call
// replaces an earlier one.
void Engine::LoadScene(const std::string& name) {
    if (!SceneExists(name)) return;
    pendingScene_ = name;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
    if (!SceneExists(name)) return nullptr;
    auto load = std::make_unique<AsyncLoad>();
    load->name = name;
    load->op = std::make_shared<AsyncOperation>();
    SceneLoader* loader = loader_.get();
    // The task holds a raw loader pointer, so the loader must outlive it.
    load->future = std::async(std::launch::async, [loader, name] { return loader->Prepare(name); });
    auto op = load->op;
    // Replacing an unfinished load blocks here, as the destructor of a std::async future waits for
    // its task.
    asyncLoad_ = std::move(load);
    return op;
}

bool Engine::LoadSceneNow(const std::string& name) {
    if (!SceneExists(name)) return false;
    auto prepared = loader_->Prepare(name);
    if (!prepared) return false;
    ReplaceActiveScene(name, prepared);
    return true;
}

void Engine::ApplySceneLoad() {
    if (!pendingScene_.empty()) {
        const std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        // A plain load overrides an async one; dropping that one waits for its thread.
        asyncLoad_.reset();
        if (auto prepared = loader_->Prepare(name)) ReplaceActiveScene(name, prepared);
        return;
    }
    // A repeatable run must not let the reader thread's speed pick the frame the scene changes on.
    if (asyncLoad_ &&
        (repeatable_ || asyncLoad_->future.wait_for(std::chrono::seconds(0)) == std::future_status::ready)) {
        // Moved out first, so an async load requested while the new scene wakes is kept.
        auto load = std::move(asyncLoad_);
        auto prepared = load->future.get();
        if (prepared) ReplaceActiveScene(load->name, prepared);
        // Also set when Prepare gave null and the old scene stays, so isDone alone does not prove
        // a scene change.
        load->op->progress = 1;
        load->op->isDone = true;
    }
}

void Engine::ReplaceActiveScene(const std::string& name, std::shared_ptr<const void> prepared) {
    for (auto& s : systems_) s->SceneUnloading(*active_);
    DestroyTreesNow(active_->roots());
    // Drops requests whose targets are gone; delayed ones for persistent objects stay.
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                       [](const PendingDestroy& p) { return !p.object && !p.component; }),
                        destroyQueue_.end());
    routines_.Collect();
    CompactBehaviours();
    active_ = std::make_unique<Scene>(name);
    // The batch holds back Awake until the whole scene is built, so an Awake can find objects
    // created after its own.
    BeginBuild();
    const bool ok = loader_->Build(name, std::move(prepared), *active_);
    EndBuild();
    if (!ok) Log::Error("Scene \"" + name + "\" was built with errors; see the lines above.");
    for (auto& s : systems_) s->SceneLoaded(*active_);
}

GameObject* CreateGameObject(const std::string& name, Transform* parent) {
    Engine* e = Engine::Get();
    return e ? e->CreateObject(name, parent) : nullptr;
}
void Destroy(GameObject* go, float delay) {
    if (Engine* e = Engine::Get()) e->Destroy(go, delay);
}
void Destroy(Component* c) {
    if (Engine* e = Engine::Get()) e->Destroy(c);
}
void DontDestroyOnLoad(GameObject* go) {
    if (Engine* e = Engine::Get()) e->DontDestroyOnLoad(go);
}

// Returns plain pointers to objects the scenes own, so the list is good only until one of them is
// destroyed. Without an engine it is empty.
std::vector<GameObject*> AllObjects(bool includeInactive) {
    std::vector<GameObject*> out;
    Engine* e = Engine::Get();
    if (!e) return out;
    for (Scene* s : e->liveScenes())
        for (auto& o : s->objects())
            if (includeInactive || o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

std::string ActiveSceneName() {
    Engine* e = Engine::Get();
    return e ? e->activeScene().name() : std::string();
}

} // namespace engine
