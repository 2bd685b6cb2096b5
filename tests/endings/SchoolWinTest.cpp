// A won run in the real school, headless, with the teacher kept off: a scripted player takes all
// sixteen notebooks (the exits shut at the hunt and open at the finale), walks into three exits,
// which shut behind their count, finds a counted doorway closed, and leaves through the fourth
// into the yard: "ClassicWon" is stored, and the results screen walks the player out and returns to
// the menu.
#include "engine/app/Prefs.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "src/common/PrefKeys.h"
#include "src/endings/EntranceScript.h"
#include "src/endings/NearExitTriggerScript.h"
#include "src/game/GameControllerScript.h"
#include "src/lang/Strings.h"
#include "src/learning/NotebookScript.h"
#include "src/player/PlayerScript.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

/// Puts the player `back` units before `target` on the side `from` (a unit vector on the floor),
/// facing the target, and lets the camera follow.
void StandBefore(vtest::Fixture& f, PlayerScript& player, const Vector3& target, const Vector3& from,
                 float back) {
    const Vector3 at = target + from * back;
    player.transform().SetPosition({at.x, player.height, at.z});
    player.transform().SetRotation(LookRotation(Vector3(-from.x, 0, -from.z)));
    Physics::SyncTransforms();
    f.Step(2);
}

void Click(vtest::Fixture& f) {
    f.input().SetMouseButton(0, true);
    f.Step(1);
    f.input().SetMouseButton(0, false);
    f.Step(2); // the learning game opens and closes
}

/// Walks forward until `done` holds or `seconds` of frames ran; true when it held.
template <class P> bool WalkUntil(vtest::Fixture& f, P done, double seconds) {
    f.input().SetAxis("Forward", 1);
    const bool ok = f.StepUntil(done, static_cast<int>(seconds / f.frameTime()));
    f.input().SetAxis("Forward", 0);
    f.Step(1);
    return ok;
}

struct SchoolExit {
    EntranceScript* entrance;
    Vector3 doorway; ///< the entrance's place on the floor
    Vector3 inward;  ///< from the doorway into the school
};

TEST(SchoolWin, SixteenNotebooksThreeExitsAndTheFourthLeadsToTheResults) {
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(3);
    auto* gc = f.Find("GameController")->GetComponent<GameControllerScript>();
    ASSERT_NE(gc, nullptr);
    gc->morvo = nullptr; // the teacher stays off all run
    PlayerScript* player = gc->player.get();
    ASSERT_NE(player, nullptr);

    ASSERT_EQ(gc->entrances.size(), 4u);
    std::vector<SchoolExit> exits;
    for (size_t i = 0; i < 4; ++i) {
        auto* e = dynamic_cast<EntranceScript*>(gc->entrances[i].get());
        ASSERT_NE(e, nullptr) << "exit " << i;
        EXPECT_EQ(e->EntranceID, static_cast<int>(i)) << "numbered from the map's table";
        ASSERT_TRUE(e->gc && e->barrier && e->wall && e->map) << "exit " << i;
        EXPECT_FALSE(e->barrier->enabled());
        EXPECT_FLOAT_EQ(e->transform().position().y, 10.0f) << "the doorway starts open";
        Vector3 p = e->transform().position();
        p.y = 0;
        // An exit's local +z points out of the school.
        const Vector3 out = e->transform().forward();
        exits.push_back({e, p, Vector3(-out.x, 0, -out.z)});
    }
    const auto closedMaterial = exits[0].entrance->wall->sharedMaterial();
    std::vector<NearExitTriggerScript*> nears = FindObjectsOfType<NearExitTriggerScript>(true);
    ASSERT_EQ(nears.size(), 4u);
    for (NearExitTriggerScript* n : nears) {
        EXPECT_TRUE(n->gc && n->es) << n->gameObject().name;
        ASSERT_NE(n->GetComponent<BoxCollider>(), nullptr);
        EXPECT_TRUE(n->GetComponent<BoxCollider>()->isTrigger);
    }

    std::vector<NotebookScript*> notebooks = FindObjectsOfType<NotebookScript>();
    ASSERT_EQ(notebooks.size(), 16u);
    for (size_t n = 0; n < notebooks.size(); ++n) {
        // Clicked from whichever side is open floor.
        for (const Vector3& side :
             {Vector3(0, 0, -1), Vector3(0, 0, 1), Vector3(-1, 0, 0), Vector3(1, 0, 0)}) {
            StandBefore(f, *player, notebooks[n]->transform().position(), side, 4);
            Click(f);
            if (gc->notebooks() == static_cast<int>(n) + 1) break;
        }
        ASSERT_EQ(gc->notebooks(), static_cast<int>(n) + 1) << "notebook " << n;
        if (n == 2) {
            for (const SchoolExit& x : exits)
                EXPECT_FLOAT_EQ(x.entrance->transform().position().y, 0.0f) << "the hunt shuts every exit";
        }
    }
    EXPECT_TRUE(gc->finaleMode);
    for (const SchoolExit& x : exits) EXPECT_FLOAT_EQ(x.entrance->transform().position().y, 10.0f);

    // Three exits count, each shutting behind its count with the map on its wall.
    for (int i = 0; i < 3; ++i) {
        const SchoolExit& x = exits[static_cast<size_t>(i)];
        StandBefore(f, *player, x.doorway, x.inward, 16);
        const Vector3 from = player->transform().position();
        const bool counted = WalkUntil(
            f, [&] { return ActiveSceneName() != "School" || gc->exitsReached == i + 1; }, 4);
        ASSERT_EQ(ActiveSceneName(), "School") << "exit " << i << " let the player out";
        ASSERT_TRUE(counted) << "exit " << i << " from (" << from.x << ", " << from.z << ") to ("
                             << player->transform().position().x << ", " << player->transform().position().z
                             << ")";
        EXPECT_EQ(gc->lastestExit, i);
        EXPECT_FLOAT_EQ(x.entrance->transform().position().y, 0.0f) << "exit " << i;
        EXPECT_EQ(x.entrance->wall->sharedMaterial(), x.entrance->map);
        EXPECT_NE(x.entrance->wall->sharedMaterial(), closedMaterial);
    }
    // A counted doorway is shut: walking on for two seconds leaves the player inside.
    {
        const SchoolExit& x = exits[2];
        WalkUntil(
            f, [] { return false; }, 2);
        const Vector3 p = player->transform().position();
        EXPECT_GT(glm::dot(p - x.doorway, x.inward), 0.5f) << "the player got through a shut exit";
        EXPECT_EQ(ActiveSceneName(), "School");
    }

    // The fourth exit counts nothing and lets the player out into the yard.
    Prefs::SetInt(PrefKeys::ClassicWon, 0);
    const SchoolExit& last = exits[3];
    StandBefore(f, *player, last.doorway, last.inward, 16);
    ASSERT_TRUE(WalkUntil(
        f, [] { return ActiveSceneName() == "Results"; }, 6))
        << "the player stopped at (" << player->transform().position().x << ", "
        << player->transform().position().z << ")";
    EXPECT_EQ(Prefs::GetInt(PrefKeys::ClassicWon), 1);

    // The results screen says so, walks the player out into the yard and returns to the menu.
    bool saysWon = false;
    for (Text* t : FindObjectsOfType<Text>())
        if (t->text == Strings::Get("results.title")) saysWon = true;
    EXPECT_TRUE(saysWon);
    f.Step(2);
    EXPECT_EQ(Cursor::lockState, CursorLockMode::None) << "the cursor is free to click";
    GameObject* walker = f.Find("Player");
    ASSERT_NE(walker, nullptr);
    const Vector3 from = walker->transform().position();
    f.StepSeconds(4.5);
    EXPECT_GT(glm::length(walker->transform().position() - from), 5.0f) << "the player walked";
    EXPECT_TRUE(
        f.StepUntil([] { return ActiveSceneName() == "MainMenu"; }, static_cast<int>(6.5 / f.frameTime())));
}

} // namespace
