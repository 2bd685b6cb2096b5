/*
 * Drives Animator by hand: each test assigns a controller, calls Rebuild and then checks the state
 * name, the shown sprite, the position or the log. Controllers come as inline JSON or as the name
 * of a controller file. Update(0.0f) lets transitions happen without moving the frames on, which
 * keeps the timing in the tests exact.
 */
#include "Fixture.h"

#include "engine/core/Assets.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// One-pixel sprites registered by hand.
void AddSprites() {
    // The entries carry an empty path, as the loader below builds each sprite in memory.
    for (const char* n : {"T_Rest", "T_WalkA", "T_WalkB", "T_Open"}) {
        Assets::Add(AssetInfo{n, "sprite", "", {}});
    }
    Assets::RegisterLoader<Sprite>([](const AssetInfo& i) -> std::shared_ptr<Sprite> {
        auto s = Sprite::Create(Texture::FromPixels(1, 1, {255, 255, 255, 255}));
        // The asset name is copied onto the sprite because all the sprites look alike and the
        // tests tell them apart by name.
        if (s) s->name = i.name;
        return s;
    });
}

// At 10 fps each frame lasts 0.1 s, so the two frames of Open take 0.2 s, and exitTime 1.0 means
// one full play. The "*" transition lets the trigger enter Open from whichever state is current.
nlohmann::json HandController() {
    return nlohmann::json::parse(R"({
      "entry": "Rest",
      "parameters": {"Walk": "bool", "Rest": "bool", "Open": "trigger"},
      "states": [{"name": "Rest", "frames": ["T_Rest"]},
                 {"name": "Walk", "frames": ["T_WalkA", "T_WalkB"], "fps": 10, "offset": [0, -0.5, 0]},
                 {"name": "Open", "frames": ["T_Open", "T_Open"], "fps": 10, "loop": false}],
      "transitions": [{"from": "*", "to": "Open", "trigger": "Open"},
                      {"from": "Open", "to": "Rest", "exitTime": 1.0},
                      {"from": "Rest", "to": "Walk", "when": {"Walk": true}},
                      {"from": "Walk", "to": "Rest", "when": {"Walk": false}}]})");
}

TEST(AnimatorTest, ParametersAndTriggersMoveBetweenStatesAndShowFrames) {
    vtest::Fixture f;
    AddSprites();
    GameObject* hand = f.Create("Hand");
    // A height other than zero shows that a state's offset is added to the object's own place: 1 -
    // 0.5 = 0.5 in Walk.
    hand->transform().SetLocalPosition({0, 1, 0});
    auto* sr = hand->AddComponent<SpriteRenderer>();
    auto* anim = hand->AddComponent<Animator>();
    anim->controller = HandController();
    anim->Rebuild();
    EXPECT_EQ(anim->currentState(), "Rest");
    ASSERT_TRUE(sr->sprite);
    EXPECT_EQ(sr->sprite->name, "T_Rest");

    anim->SetBool("Walk", true);
    anim->Update(0.0f); // shows the new state this frame
    EXPECT_EQ(anim->currentState(), "Walk");
    EXPECT_EQ(sr->sprite->name, "T_WalkA");
    EXPECT_FLOAT_EQ(hand->transform().localPosition().y, 0.5f) << "state offset applies to the resting place";
    // One frame's length at 10 fps moves to the second sprite, and the same step again wraps to
    // the first.
    anim->Update(0.1f);
    EXPECT_EQ(sr->sprite->name, "T_WalkB");
    anim->Update(0.1f);
    EXPECT_EQ(sr->sprite->name, "T_WalkA") << "looping frames wrap";

    anim->SetTrigger("Open");
    anim->Update(0.0f);
    EXPECT_EQ(anim->currentState(), "Open");
    anim->Update(0.0f);
    EXPECT_EQ(anim->currentState(), "Open") << "a trigger is used once";
    // Cleared before Open ends; otherwise the Rest to Walk condition would still hold once Rest is
    // reached.
    anim->SetBool("Walk", false);
    anim->Update(0.25f); // both frames played: exit time reached
    EXPECT_EQ(anim->currentState(), "Rest");
    // Back at 1, so the offset of Walk was taken away on leaving and not left in the position.
    EXPECT_FLOAT_EQ(hand->transform().localPosition().y, 1.0f);
}

// A faulty controller must cost only a log entry: the usable part still runs, and one of the wrong
// type leaves no state at all.
TEST(AnimatorTest, BadControllerIsLoggedAndStill) {
    vtest::Fixture f;
    GameObject* go = f.Create("A");
    go->AddComponent<SpriteRenderer>();
    auto* anim = go->AddComponent<Animator>();
    // Has no "entry", yet its only state becomes the current one; only the transition's target is
    // unknown.
    anim->controller = nlohmann::json::parse(R"({"states": [{"name": "A"}],
        "transitions": [{"from": "A", "to": "Nowhere"}]})");
    anim->Rebuild();
    EXPECT_EQ(anim->currentState(), "A");
    EXPECT_TRUE(f.LogContains("unknown state \"Nowhere\""));
    anim->SetBool("Ghost", true);
    EXPECT_TRUE(f.LogContains("no bool parameter \"Ghost\""));
    // A number is neither a controller object nor a file name, so the earlier state must be gone
    // after Rebuild.
    anim->controller = 5;
    anim->Rebuild();
    EXPECT_EQ(anim->currentState(), "");
    f.Step(3); // runs without a frame to show
}

TEST(AnimatorTest, TheHandsControllerFileReachesEveryStateAndReturnsToTheGait) {
    vtest::Fixture f;
    GameObject* go = f.Create("Hand");
    go->AddComponent<SpriteRenderer>();
    auto* anim = go->AddComponent<Animator>();
    // A string names a controller file, where the other form holds the JSON itself.
    anim->controller = "Hand";
    anim->Rebuild();
    ASSERT_EQ(anim->currentState(), "Rest");
    anim->SetBool("Rest", false);
    anim->SetBool("Walk", true);
    anim->Update(0.0f);
    EXPECT_EQ(anim->currentState(), "Walk");
    // Each name serves as both trigger and expected state. Walk stays true throughout, so the way
    // back must end in Walk rather than Rest.
    for (const char* trigger : {"Open", "Pickup", "Use"}) {
        anim->SetTrigger(trigger);
        anim->Update(0.0f);
        EXPECT_EQ(anim->currentState(), trigger);
        anim->Update(1.0f); // the reach has played once
        EXPECT_EQ(anim->currentState(), "Walk") << "back to the gait after " << trigger;
    }
    anim->SetBool("Walk", false);
    anim->SetBool("Run", true);
    anim->Update(0.0f);
    EXPECT_EQ(anim->currentState(), "Run");
    // Counts errors over the whole test, so one logged along the way fails it even when every
    // state was reached.
    EXPECT_EQ(f.CountLog(LogLevel::Error), 0);
}

// A name with folder parts is refused for its form, while a well-formed name with no file behind
// it is reported by that name. The second leaves no current state.
TEST(AnimatorTest, ControllerFileNamesAreChecked) {
    vtest::Fixture f;
    GameObject* go = f.Create("A");
    auto* anim = go->AddComponent<Animator>();
    anim->controller = "../scenes/School";
    anim->Rebuild();
    EXPECT_TRUE(f.LogContains("must be a plain file name"));
    anim->controller = "NoSuchController";
    anim->Rebuild();
    EXPECT_TRUE(f.LogContains("NoSuchController"));
    EXPECT_EQ(anim->currentState(), "");
}

} // namespace
