// The detention line on the HUD: the office door's lock time rounded up, empty once it ran out.
#include "PrincipalRig.h"

#include "engine/ui/Text.h"
#include "src/characters/DetentionTextScript.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(DetentionText, ShowsTheWholeSecondsLeftAndNothingOnceTheLockRanOut) {
    vtest::Fixture f;
    // Made before the script and never handed to it, so the script has to find it in the scene by
    // itself.
    auto* door = f.Create("Office Door")->AddComponent<chartest::RecordingDoor>();
    GameObject* go = f.Create("Detention Text");
    auto* label = go->AddComponent<Text>();
    auto* script = go->AddComponent<DetentionTextScript>();
    f.Step();
    EXPECT_EQ(script->door.get(), door) << "a door of the scene when none was given";
    EXPECT_EQ(script->text.get(), label);
    struct Case {
        float lock;
        const char* shown;
    };
    // 1.0 stays 1 while 1.01 becomes 2, which tells rounding up from rounding to nearest. At 0 and
    // below the whole line goes, not just the number.
    const Case cases[] = {
        {0.3f, "You have detention! \n1 seconds remain!"},
        {1.0f, "You have detention! \n1 seconds remain!"},
        {1.01f, "You have detention! \n2 seconds remain!"},
        {15.0f, "You have detention! \n15 seconds remain!"},
        {0.0f, ""},
        {-0.4f, ""},
    };
    for (const Case& c : cases) {
        // Overwritten before each case, so an expected empty label proves that the script cleared
        // it and did not merely leave it empty.
        label->text = "stale";
        door->lockTime = c.lock;
        f.Step();
        EXPECT_EQ(label->text, c.shown) << c.lock;
    }
}

// With no door in the scene the script must run its frames without one and write nothing, not even
// an empty text.
TEST(DetentionText, WithoutADoorTheLabelIsLeftAlone) {
    vtest::Fixture f;
    GameObject* go = f.Create("Detention Text");
    auto* label = go->AddComponent<Text>();
    label->text = "as made";
    go->AddComponent<DetentionTextScript>();
    f.Step(3);
    EXPECT_EQ(label->text, "as made");
}

} // namespace
