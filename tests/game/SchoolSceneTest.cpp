// The school scene's controller wiring, when the scene is in the content folder.
#include "Fixture.h"

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "src/game/GameControllerScript.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;

TEST(SchoolScene, ControllerStartsCalmWithTheCounterAtZero) {
    if (!std::filesystem::exists(vtest::Fixture::contentDir() + "/scenes/School.json"))
        GTEST_SKIP() << "no School scene in content/scenes";
    vtest::Fixture f;
    f.LoadScene("School"); // assets missing from a partial build only cost their pictures and sounds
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
}
