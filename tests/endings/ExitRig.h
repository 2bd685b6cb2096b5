#pragma once
// Exits built in code the way the school builds them: each entrance waits one storey (10 units)
// above its doorway with its wall and a barrier that starts off, a near-exit trigger in front, and
// one exit trigger behind them all. Visitors (the player's body, the teacher, a stranger) are boxes
// that walk into the trigger volumes, so real trigger contacts drive the behaviours. The controller
// sits on an inactive object: it carries the state the exits read and counts their passing.
#include "support/Fixture.h"

#include "engine/app/Prefs.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "src/common/Modes.h"
#include "src/common/Tags.h"
#include "src/endings/EntranceScript.h"
#include "src/endings/ExitTriggerScript.h"
#include "src/endings/NearExitTriggerScript.h"
#include "src/game/GameControllerScript.h"
#include "src/game/TeacherLink.h"
#include "src/player/PlayerScript.h"

#include <memory>
#include <string>
#include <vector>

namespace exittest {

/// The teacher reduced to its ears.
class RecordingTeacher : public TeacherLink {
public:
    struct Heard {
        engine::Vector3 where;
        float priority;
    };
    std::vector<Heard> heard;
    void GetAngry(float) override {}
    void Hear(const engine::Vector3& where, float priority) override { heard.push_back({where, priority}); }
};

struct Exit {
    engine::GameObject* entranceGo = nullptr;
    EntranceScript* entrance = nullptr;
    engine::BoxCollider* barrier = nullptr;
    engine::MeshRenderer* wall = nullptr;
    engine::GameObject* nearGo = nullptr;
    NearExitTriggerScript* near = nullptr;
    engine::BoxCollider* nearBox = nullptr;
    float Height() const { return entranceGo->transform().position().y; }
};

struct ExitRig {
    /// Where visitors wait between visits, far from every volume.
    static constexpr float kAway = -200;
    /// Height the entrances start at (the scene's).
    static constexpr float kStart = 10;
    /// Spacing of the exits along x.
    static constexpr float kSpacing = 100;

    vtest::Fixture f;
    GameControllerScript* gc = nullptr;
    PlayerScript* player = nullptr;
    RecordingTeacher* teacher = nullptr;
    std::shared_ptr<engine::Material> plain = engine::Material::Colored({0.5f, 0.6f, 0.7f, 1});
    std::shared_ptr<engine::Material> map = engine::Material::Colored({1, 1, 0.9f, 1});
    std::vector<Exit> exits;
    engine::GameObject* exitTriggerGo = nullptr;
    ExitTriggerScript* exitTrigger = nullptr;
    engine::GameObject* body = nullptr;    ///< the player's body, tagged "Player"
    engine::GameObject* morvo = nullptr;   ///< the teacher's body, named "Morvo"
    engine::GameObject* someone = nullptr; ///< neither

    explicit ExitRig(int count = 4, const std::string& style = Styles::Normal) {
        engine::Time::timeScale = 1;
        f.AddScene("Play", {{"objects", nlohmann::json::array()}});
        for (const char* end : {"Results", "Secret"}) f.AddScene(end, {{"objects", nlohmann::json::array()}});
        f.LoadScene("Play");

        engine::GameObject* p = f.Create("PlayerController");
        p->SetActive(false);
        player = p->AddComponent<PlayerScript>();
        engine::GameObject* ears = f.Create("Teacher");
        teacher = ears->AddComponent<RecordingTeacher>();
        engine::GameObject* g = f.Create("GameController");
        g->SetActive(false);
        gc = g->AddComponent<GameControllerScript>();
        gc->style = style;
        gc->player = player;
        gc->morvoScrpt = teacher;

        for (int i = 0; i < count; ++i) exits.push_back(MakeExit(i));
        for (Exit& x : exits) gc->entrances.push_back(x.entrance);
        exitTriggerGo = f.Create("Exit Trigger");
        exitTriggerGo->transform().SetPosition({0, 0, 100});
        exitTriggerGo->layer = Layers::IgnoreRaycast;
        Box(exitTriggerGo, {10, 10, 10}, {0, 5, 0}, true);
        exitTrigger = exitTriggerGo->AddComponent<ExitTriggerScript>();
        exitTrigger->gc = gc;

        body = Visitor("PlayerBody", Tags::Player);
        // Like the school's player: a solid body and a trigger box, which enter a volume in one step.
        Box(body, {3, 6, 3}, {0, 3, 0}, true);
        morvo = Visitor("Morvo", "");
        someone = Visitor("Somebody", Tags::NPC);
        f.Step(2);
    }

    static engine::BoxCollider* Box(engine::GameObject* go, engine::Vector3 size, engine::Vector3 center,
                                    bool trigger) {
        auto* b = go->AddComponent<engine::BoxCollider>();
        b->size = size;
        b->center = center;
        b->isTrigger = trigger;
        return b;
    }

    engine::GameObject* Visitor(const std::string& name, const std::string& tag) {
        engine::GameObject* v = f.Create(name);
        v->tag = tag;
        v->transform().SetPosition({kAway, 0, kAway});
        Box(v, {1, 3, 1}, {0, 1.5f, 0}, false);
        return v;
    }

    Exit MakeExit(int i) {
        Exit x;
        const float at = kSpacing * static_cast<float>(i);
        x.entranceGo = f.Create("Exit " + std::to_string(i));
        x.entranceGo->transform().SetPosition({at, kStart, 4});
        Box(x.entranceGo, {10, 10, 1}, {0, 5, 0}, false);
        x.wall = x.entranceGo->AddComponent<engine::MeshRenderer>();
        x.wall->shape = "box";
        x.wall->SetSharedMaterial(plain);
        engine::GameObject* b = f.Create("Exit " + std::to_string(i) + " Barrier");
        b->transform().SetPosition({at, 0, 4});
        x.barrier = Box(b, {10, 10, 1}, {0, 5, 0}, false);
        x.barrier->SetEnabled(false);
        x.entrance = x.entranceGo->AddComponent<EntranceScript>();
        x.entrance->gc = gc;
        x.entrance->barrier = x.barrier;
        x.entrance->EntranceID = 10 + i;
        x.entrance->map = map;
        x.entrance->wall = x.wall;

        x.nearGo = f.Create("Exit " + std::to_string(i) + " Near Trigger");
        x.nearGo->transform().SetPosition({at, 0, -2});
        x.nearGo->transform().SetLocalScale({10, 10, 5});
        x.nearGo->layer = Layers::IgnoreRaycast;
        x.nearBox = Box(x.nearGo, {1, 1, 1}, {0, 0.5f, 0}, true);
        x.near = x.nearGo->AddComponent<NearExitTriggerScript>();
        x.near->gc = gc;
        x.near->es = x.entrance;
        return x;
    }

    /// Puts `who` at `where` for a few frames (trigger moments run in the fixed steps), then away.
    void Visit(engine::GameObject* who, const engine::Vector3& where) {
        // A won visit loads another scene, which takes the visitor with it.
        const engine::Ref<engine::GameObject> visitor = who;
        who->transform().SetPosition(where);
        f.Step(3);
        if (visitor) visitor->transform().SetPosition({kAway, 0, kAway});
        f.Step(3);
    }
    /// Walks `who` into exit `i`'s near-exit trigger and out again.
    void VisitNear(engine::GameObject* who, int i) {
        Visit(who, exits[static_cast<size_t>(i)].nearGo->transform().position());
    }
    void VisitExitTrigger(engine::GameObject* who) { Visit(who, exitTriggerGo->transform().position()); }

    /// The phases as the controller runs them.
    void Hunt() { gc->ActivateSpoopMode(); }
    void Finale() {
        if (!gc->spoopMode) Hunt();
        gc->ActivateFinaleMode();
    }
};

} // namespace exittest
