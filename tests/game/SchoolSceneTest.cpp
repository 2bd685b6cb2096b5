// The school scene's controller wiring.
#include "Fixture.h"

#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/game/GameControllerScript.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace engine;

TEST(SchoolScene, ControllerStartsCalmWithTheCounterAtZero) {
    vtest::Fixture f;
    f.LoadScene("School"); // this test links no assets: pictures and sounds are missing, the wiring is not
    GameObject* go = f.Find("GameController");
    ASSERT_NE(go, nullptr);
    auto* gc = go->GetComponent<GameControllerScript>();
    ASSERT_NE(gc, nullptr);
    // A few frames let the controller start and fill in the state that is checked below.
    f.Step(3);
    EXPECT_EQ(gc->sceneName, "School");
    EXPECT_EQ(gc->style, "normal");
    EXPECT_FALSE(gc->spoopMode);
    EXPECT_TRUE(gc->player);
    EXPECT_TRUE(gc->mouseLocked);
    EXPECT_EQ(Time::timeScale, 1.0f);
    ASSERT_TRUE(gc->notebookCount);
    EXPECT_EQ(gc->notebookCount->text, "0/16 TirvBooks");
    // Missing assets do not trip this check, but a required reference left empty in the scene data
    // does.
    EXPECT_FALSE(f.LogContains("required field")) << "the school leaves a required reference empty";
}

// Compares three things for each key: the number drawn on a slot, the index the key selects and
// where the selector lands. The row runs from right to left, so x must fall as the number rises.
TEST(SchoolScene, EachSlotIsNumberedByTheKeyThatSelectsIt) {
    vtest::Fixture f;
    f.LoadScene("School");
    auto* gc = f.Find("GameController")->GetComponent<GameControllerScript>();
    ASSERT_TRUE(gc->itemSelect);
    f.Step(3);
    // The number each slot shows, with the slot's place along the row.
    std::map<std::string, float> numberAt;
    for (const auto& slot : gc->itemSlot) {
        ASSERT_TRUE(slot);
        Text* number = nullptr;
        // Looks at direct children and keeps the first text found.
        for (Transform* child : slot->transform().children())
            if (!number) number = child->gameObject().GetComponent<Text>();
        ASSERT_NE(number, nullptr) << slot->name() << " has no number under it";
        // The map is keyed by the shown text, so two slots with the same number would merge and
        // fail the size check of five.
        numberAt[number->text] = slot->gameObject().GetComponent<RectTransform>()->anchoredPosition.x;
    }
    ASSERT_EQ(numberAt.size(), 5u);
    for (int k = 1; k <= 5; ++k) {
        const std::string key = std::to_string(k);
        ASSERT_TRUE(numberAt.count(key)) << "no slot shows " << key;
        f.input().Hold(key);
        f.Step(1);
        // Releasing in a separate frame makes the next key a fresh press.
        f.input().Release(key);
        f.Step(1);
        EXPECT_EQ(gc->itemSelected, k - 1);
        EXPECT_NEAR(gc->itemSelect->anchoredPosition.x, numberAt[key], 0.01f)
            << "key " << key << " selects the slot that shows " << key;
        // Key 1 has no slot before it to compare with.
        if (k > 1) {
            EXPECT_LT(numberAt[key], numberAt[std::to_string(k - 1)]) << "the first slot is the rightmost";
        }
    }
}
