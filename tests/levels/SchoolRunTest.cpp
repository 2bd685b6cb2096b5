// A story run in the real school, headless: a scripted player walks up to three notebooks and
// clicks each, the school turns to the hunt at the third, and the teacher, walking the real nav
// mesh from its home in the hall, catches the player standing at the spawn; "GameOver" follows.
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "src/characters/MorvoScript.h"
#include "src/game/GameControllerScript.h"
#include "src/learning/NotebookScript.h"
#include "src/player/PlayerScript.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

/// Puts the player 4 units in front of `target` (facing it along +z) and lets the camera follow.
void StandBefore(vtest::Fixture& f, PlayerScript& player, const Vector3& target) {
    player.transform().SetPosition({target.x, player.height, target.z - 4});
    player.transform().SetRotation(Quaternion(1, 0, 0, 0));
    Physics::SyncTransforms();
    f.Step(2);
}

void Click(vtest::Fixture& f) {
    f.input().SetMouseButton(0, true);
    f.Step(1);
    f.input().SetMouseButton(0, false);
    f.Step(2); // the learning game opens and closes
}

TEST(SchoolRun, ThreeNotebooksStartTheHuntAndTheTeacherCatchesAStandingPlayer) {
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(3);
    auto* gc = f.Find("GameController")->GetComponent<GameControllerScript>();
    ASSERT_NE(gc, nullptr);
    PlayerScript* player = gc->player.get();
    ASSERT_NE(player, nullptr);
    std::vector<NotebookScript*> notebooks = FindObjectsOfType<NotebookScript>();
    ASSERT_EQ(notebooks.size(), 16u);
    const Vector3 spawn = player->transform().position();

    for (int n = 0; n < 3; ++n) {
        const Vector3 at = notebooks[static_cast<size_t>(n)]->transform().position();
        StandBefore(f, *player, at);
        Click(f);
        EXPECT_EQ(gc->notebooks(), n + 1) << "notebook " << n;
        EXPECT_FALSE(notebooks[static_cast<size_t>(n)]->up);
        EXPECT_FLOAT_EQ(Time::timeScale, 1.0f) << "the learning game closed in its own frame";
    }
    EXPECT_TRUE(gc->spoopMode);
    ASSERT_TRUE(gc->morvo);
    EXPECT_TRUE(gc->morvo->activeSelf()) << "the hunting teacher is switched on at the third notebook";
    auto* teacher = gc->morvo->GetComponent<MorvoScript>();
    ASSERT_NE(teacher, nullptr);
    EXPECT_NEAR(teacher->morvoAnger, 1.0f, 1e-5f) << "the third notebook's learning game angers it by one";

    // Back at the spawn, in the hall the teacher starts in: it walks the nav mesh to the player.
    StandBefore(f, *player, spawn + Vector3(0, 0, 4));
    const Vector3 teacherStart = gc->morvo->transform().position();
    double waited = 0;
    while (!player->gameOver && waited < 20) {
        f.Step(6);
        waited += 6 * f.frameTime();
    }
    ASSERT_TRUE(player->gameOver) << "not caught after " << waited << " s; the teacher went from ("
                                  << teacherStart.x << ", " << teacherStart.z << ") to ("
                                  << gc->morvo->transform().position().x << ", "
                                  << gc->morvo->transform().position().z << ")";
    EXPECT_GT(Distance(teacherStart, gc->morvo->transform().position()), 5.0f) << "it walked there";
    f.StepSeconds(1.5);
    EXPECT_EQ(ActiveSceneName(), "GameOver");
}

} // namespace
