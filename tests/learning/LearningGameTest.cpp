/*
 * Follows one learning game from creation to its end, which comes within a single frame.
 * LearningScene supplies the controller and a teacher that records each call; a test creates the
 * game, sets its references before the first step, then steps once and reads the calls, the anger
 * and the hunt flag.
 */
#include "LearningScene.h"

#include "engine/data/SceneFile.h"
#include "src/learning/MathGameScript.h"

#include <gtest/gtest.h>

using namespace engine;
using learntest::LearningScene;
using learntest::TeacherCall;

namespace {

/// A learning game as a notebook leaves it: created, its references set, not yet started.
MathGameScript* OpenGame(LearningScene& s) {
    GameObject* go = Instantiate(s.LearningTemplate());
    auto* game = go->GetComponent<MathGameScript>();
    game->gc = s.gc;
    game->morvoScript = s.teacher;
    return game;
}

} // namespace

TEST(LearningGame, NetEffectOfOnePickup) {
    struct Case {
        const char* mode;
        int notebooks; // after the pickup
        float angerBefore;
        std::vector<TeacherCall> calls;
        float angerAfter;
    };
    // The recording teacher never lets anger fall below 0.5. Endless with 2 notebooks: 0.5 - 1 is
    // raised to 0.5. With 3: 0.5 + 1 - 1 is 0.5 again, whereas the reverse order would end at 1.5,
    // so the order of calls matters. The flag in each call shows that the hunt was already on when
    // the teacher was told.
    const Case cases[] = {
        {"story", 1, 0, {}, 0},
        {"story", 2, 0, {}, 0},
        {"story", 3, 0, {{"angry", 1, true}}, 1},
        {"story", 4, 1, {{"angry", 1, true}}, 2},
        {"sakin", 7, 2, {{"angry", 1, true}}, 3}, // asked for at every pickup from the third on
        {"endless", 1, 0, {{"angry", -1, false}}, 0.5f},
        {"endless", 2, 0.5f, {{"angry", -1, false}}, 0.5f},
        {"endless", 3, 0.5f, {{"angry", 1, true}, {"angry", -1, true}}, 0.5f},
        {"endless", 9, 3, {{"angry", 1, true}, {"angry", -1, true}}, 3},
    };
    for (const Case& c : cases) {
        LearningScene s;
        s.gc->mode = c.mode;
        s.gc->SetNotebooks(c.notebooks); // the count without its own phase switch
        s.teacher->anger = c.angerBefore;
        OpenGame(s);
        s.f.Step();
        EXPECT_EQ(s.teacher->calls, c.calls) << c.mode << " " << c.notebooks;
        EXPECT_FLOAT_EQ(s.teacher->anger, c.angerAfter) << c.mode << " " << c.notebooks;
        EXPECT_EQ(s.gc->spoopMode, c.notebooks >= 3) << c.mode << " " << c.notebooks;
    }
}

TEST(LearningGame, ThePrefabIsGoneAtTheEndOfItsFirstFrame) {
    LearningScene s;
    GameObject* prefab = SceneFile::Prefab("LearningGame");
    ASSERT_NE(prefab, nullptr);
    ASSERT_NE(prefab->GetComponent<MathGameScript>(), nullptr) << "the template's root carries the game";
    s.player->stamina = 40;
    s.gc->SetNotebooks(3);

    // A Ref turns null once its object is destroyed, which the checks after the step need. The
    // plain `math` pointer must not be used after that step.
    Ref<GameObject> game = Instantiate(prefab);
    auto* math = game->GetComponent<MathGameScript>();
    math->gc = s.gc;
    math->morvoScript = s.teacher;
    ASSERT_TRUE(game);
    EXPECT_FALSE(math->started());

    s.f.Step();
    EXPECT_FALSE(game) << "closed and destroyed in its first frame";
    EXPECT_EQ(s.CountLearningGames(), 0);
    EXPECT_EQ(s.teacher->calls.size(), 1u);
    // Stamina was set to 40 above, so 100 can't be a value left over from the start.
    EXPECT_FLOAT_EQ(s.player->stamina, 100) << "the controller ran its end-of-learning steps";
    EXPECT_FALSE(s.gc->isLearningActive());
}

TEST(LearningGame, WithoutAControllerItSaysSoAndGoes) {
    LearningScene s;
    Ref<GameObject> go = Instantiate(s.LearningTemplate());
    go->GetComponent<MathGameScript>()->morvoScript = s.teacher;
    s.f.Step();
    EXPECT_FALSE(go);
    EXPECT_TRUE(s.f.LogContains("no game controller", LogLevel::Error));
    // The teacher was set and could have been told, so an empty list shows the game gave up before
    // reaching that.
    EXPECT_TRUE(s.teacher->calls.empty());
}
