// The school scene's controller wiring.
#include "Fixture.h"

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "src/game/GameControllerScript.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(SchoolScene, ControllerStartsCalmWithTheCounterAtZero) {
    vtest::Fixture f;
    f.LoadScene("School"); // this test links no assets: pictures and sounds are missing, the wiring is not
    GameObject* go = f.Find("GameController");
    ASSERT_NE(go, nullptr);
    auto* gc = go->GetComponent<GameControllerScript>();
    ASSERT_NE(gc, nullptr);
    f.Step(3);
    EXPECT_EQ(gc->sceneName, "School");
    EXPECT_EQ(gc->style, "normal");
    EXPECT_FALSE(gc->spoopMode);
    EXPECT_TRUE(gc->player);
    EXPECT_TRUE(gc->mouseLocked);
    EXPECT_EQ(Time::timeScale, 1.0f);
    ASSERT_TRUE(gc->notebookCount);
    EXPECT_EQ(gc->notebookCount->text, "0/16 TirvBooks");
    EXPECT_FALSE(f.LogContains("required field")) << "the school leaves a required reference empty";
}
