// The learning game's anger steps on the real teacher, from the teacher's defaults (anger 0, wait
// 0.2 s, speed scale 0.9): the net effect of each notebook on the anger and the wait between
// re-aims.
#include "PlayScene.h"

#include "engine/app/Prefs.h"
#include "src/characters/MorvoScript.h"
#include "src/common/Modes.h"
#include "src/common/PrefKeys.h"
#include "src/learning/MathGameScript.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(LearningWithTeacher, EachNotebooksAngerAndWaitFromTheDefaults) {
    struct Step {
        int notebooks;
        float anger, wait;
    };
    struct Case {
        const char* mode;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {Modes::Story, {{1, 0, 0.2f}, {2, 0, 0.2f}, {3, 1, 2.069f}, {4, 2, 1.579f}}},
        {Modes::Endless, {{1, 0.5f, 2.449f}, {2, 0.5f, 2.449f}, {3, 0.5f, 2.449f}, {4, 0.5f, 2.449f}}},
    };
    for (const Case& c : cases) {
        gametest::PlayScene s;
        Prefs::SetString(PrefKeys::CurrentMode, c.mode);
        auto* teacher = s.Hidden("Morvo")->AddComponent<MorvoScript>();
        s.gc->morvoScrpt = teacher;
        s.f.Step();
        ASSERT_EQ(s.gc->mode, c.mode);
        EXPECT_FLOAT_EQ(teacher->morvoAnger, 0.0f);
        EXPECT_FLOAT_EQ(teacher->morvoWait, 0.2f);
        for (const Step& step : c.steps) {
            s.gc->SetNotebooks(step.notebooks);
            GameObject* game = s.f.Create("LearningGame");
            auto* math = game->AddComponent<MathGameScript>();
            math->gc = s.gc;
            math->morvoScript = teacher;
            s.f.Step(); // its first frame: the anger step and the close
            EXPECT_FALSE(s.f.Find("LearningGame")) << "the learning game is gone after its first frame";
            EXPECT_NEAR(teacher->morvoAnger, step.anger, 1e-5f) << c.mode << ", notebook " << step.notebooks;
            EXPECT_NEAR(teacher->morvoWait, step.wait, 1e-3f) << c.mode << ", notebook " << step.notebooks;
            EXPECT_EQ(s.gc->spoopMode, step.notebooks >= 3) << c.mode << ", notebook " << step.notebooks;
        }
    }
}
