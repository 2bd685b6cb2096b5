#pragma once
// A play scene with what the learning behaviours meet: a teacher that records what it is told,
// notebooks and a tagged aiming target straight ahead of the eye, and the title pop-ups.
#include "PlayScene.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/common/Tags.h"
#include "src/game/TeacherLink.h"
#include "src/learning/MathGameScript.h"
#include "src/learning/NotebookPopupAnim.h"
#include "src/learning/NotebookScript.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace learntest {

/// One thing the teacher was told, with whether the hunt was on at that moment.
struct TeacherCall {
    std::string what; ///< "angry" or "hear"
    float value = 0;  ///< anger amount or hearing priority
    bool huntOn = false;
    engine::Vector3 where{0};
    bool operator==(const TeacherCall& o) const {
        return what == o.what && value == o.value && huntOn == o.huntOn;
    }
};

/// The teacher's anger rule (floor 0.5) with every call recorded.
class RecordingTeacher : public TeacherLink {
public:
    GameControllerScript* gc = nullptr;
    float anger = 0;
    std::vector<TeacherCall> calls;
    void GetAngry(float value) override {
        anger = std::max(anger + value, 0.5f);
        calls.push_back({"angry", value, gc && gc->spoopMode, {}});
    }
    void Hear(const engine::Vector3& where, float priority) override {
        calls.push_back({"hear", priority, gc && gc->spoopMode, where});
    }
};

inline std::ostream& operator<<(std::ostream& os, const TeacherCall& c) {
    return os << c.what << "(" << c.value << (c.huntOn ? ", hunt on)" : ", hunt off)");
}

struct LearningScene : gametest::PlayScene {
    RecordingTeacher* teacher = nullptr;

    LearningScene() {
        engine::GameObject* t = f.Create("Morvo");
        teacher = t->AddComponent<RecordingTeacher>();
        teacher->gc = gc;
        f.Step();
        engine::Time::timeScale = 1;
    }

    /// A notebook at `position` with a reach of `reach` units, on the given path.
    NotebookScript* Notebook(const engine::Vector3& position, float reach = 10, bool noMath = false) {
        engine::GameObject* go = f.Create("Notebook");
        go->tag = Tags::Notebook;
        go->transform().SetPosition(position);
        go->AddComponent<engine::BoxCollider>();
        auto* n = go->AddComponent<NotebookScript>();
        n->gc = gc;
        n->msc = teacher;
        n->player = &player->transform();
        n->openingDistance = reach;
        n->noMath = noMath;
        n->learningGame = LearningTemplate();
        return n;
    }
    /// A notebook `distance` units straight ahead of the eye, under the aim.
    NotebookScript* NotebookAhead(float distance, float reach = 10, bool noMath = false) {
        return Notebook(camera->transform().position() + engine::Vector3(0, 0, distance), reach, noMath);
    }
    /// A template with a MathGameScript on its root, as the prefab has it.
    engine::GameObject* LearningTemplate() {
        if (!learningTemplate) {
            learningTemplate = f.engine().CreateObjectIn(f.engine().templates(), "LearningGame");
            learningTemplate->AddComponent<MathGameScript>();
        }
        return learningTemplate;
    }

    /// A pop-up of kind P on a canvas, with a label and a rectangle.
    template <class P> P* Popup(const std::string& name = "VortelakText") {
        if (!canvas) {
            canvas = f.Create("Canvas");
            canvas->AddComponent<engine::Canvas>();
            canvas->AddComponent<engine::RectTransform>();
        }
        engine::GameObject* go = f.Create(name, &canvas->transform());
        go->AddComponent<engine::RectTransform>()->anchoredPosition = engine::Vector2(10, -30);
        go->AddComponent<engine::Text>();
        return go->AddComponent<P>();
    }

    /// The primary button down for one frame (the frame runs), then up again without a frame.
    void ClickFrame() {
        f.input().SetMouseButton(0, true);
        f.Step();
        f.input().SetMouseButton(0, false);
    }
    /// A whole click: the down frame and the up frame.
    void Click() {
        ClickFrame();
        f.Step();
    }

    int CountLearningGames() {
        int n = 0;
        for (engine::GameObject* go : engine::AllObjects(true))
            if (go->GetComponent<MathGameScript>()) ++n;
        return n;
    }

private:
    engine::GameObject* learningTemplate = nullptr;
    engine::GameObject* canvas = nullptr;
};

} // namespace learntest
