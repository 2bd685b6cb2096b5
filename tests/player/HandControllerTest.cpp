/*
 * Drives the hand through whole frames of simulated input and checks three things: which gait
 * bools and triggers it sets on its animator, which item picture it shows, and where that picture
 * lands on screen. HandRig joins a player, a game controller and an animated hand. Its tests set
 * keys, buttons or inventory slots, step the fixture, then read the animator and the sprite.
 * ViewRig has just a camera and a hand, and projects the picture's corners to pixels. The art test
 * instead reads the built animator file and inspects the edge pixels of its frames. Screen size
 * and time scale outlive a fixture, so tests that change them put them back.
 */
#include "PlayerRig.h"

#include "engine/core/Assets.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "src/common/Tags.h"
#include "src/game/GameControllerScript.h"
#include "src/player/HandController.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace engine;
using ptest::PlayerRig;

namespace {

// The player rig is built in the initializer list, before the body runs, because MakeController
// needs r.ps. The rig never assigns the hand's PS or GC. The hand has to find both itself by the
// end of the single step that closes the constructor.
struct HandRig {
    PlayerRig r;
    GameControllerScript* gc;
    Animator* anim;
    HandController* hand;
    SpriteRenderer* item;
    /// `controllerFirst`: the controller's object is made (and so updated) before the hand's, as in
    /// the school.
    explicit HandRig(vtest::Fixture& f, bool controllerFirst = false) : r(f, true) {
        f.engine().BeginBuild();
        if (controllerFirst) MakeController(f);
        GameObject* h = f.Create("Hand");
        anim = h->AddComponent<Animator>();
        // The transitions start from any state and are driven by the three gait bools alone. Open,
        // Pickup and Use lead to no state, so tests check them through TriggerCount, not
        // currentState.
        anim->controller = nlohmann::json::parse(R"({"entry": "Rest",
            "parameters": {"Walk": "bool", "Run": "bool", "Rest": "bool",
                           "Open": "trigger", "Pickup": "trigger", "Use": "trigger"},
            "states": [{"name": "Rest"}, {"name": "Walk"}, {"name": "Run"}],
            "transitions": [{"from": "*", "to": "Run", "when": {"Run": true}},
                            {"from": "*", "to": "Walk", "when": {"Walk": true}},
                            {"from": "*", "to": "Rest", "when": {"Rest": true}}]})");
        // The JSON is assigned after the component already exists, so the animator is rebuilt to
        // take up its states and parameters. The empty-pose test does the same when it swaps the
        // controller.
        anim->Rebuild();
        hand = h->AddComponent<HandController>();
        GameObject* picture = f.Create("HeldItem", &h->transform());
        item = picture->AddComponent<SpriteRenderer>();
        if (!controllerFirst) MakeController(f);
        f.engine().EndBuild();
        f.Step(1);
    }
    // Must run between BeginBuild and EndBuild, and its place there decides the update order. Each
    // item kind gets its own 2x2 texture of 16 bytes (four per pixel), so a test can tell by the
    // texture pointer which kind is shown: index 3 for the key, 5 for the quarter.
    void MakeController(vtest::Fixture& f) {
        gc = f.Create("GameController")->AddComponent<GameControllerScript>();
        gc->player = r.ps;
        for (int i = 0; i < Items::kKinds; ++i)
            gc->itemTextures.push_back(Texture::FromPixels(2, 2, std::vector<uint8_t>(16, uint8_t(i))));
    }
    // A click takes two frames, one with the button down and one with it up, so a second click on
    // the same rig is a fresh press.
    void Click(vtest::Fixture& f, int button) {
        f.input().SetMouseButton(button, true);
        f.Step(1);
        f.input().SetMouseButton(button, false);
        f.Step(1);
    }
};

// The box is centred on the object and 0.5 deep, so its near face lies 0.25 before z: a target at
// 15 has its face at 14.75.
GameObject* Target(vtest::Fixture& f, const std::string& tag, float z) {
    GameObject* go = f.Create(tag + "Target");
    go->tag = tag;
    go->transform().SetPosition({0, 4, z});
    go->AddComponent<BoxCollider>()->size = {2, 6, 0.5f};
    return go;
}

TEST(HandGait, OnlyTheWasdKeysCount) {
    vtest::Fixture f;
    HandRig h(f);
    EXPECT_TRUE(h.hand->PS == h.r.ps);
    EXPECT_TRUE(h.hand->GC == h.gc);
    EXPECT_TRUE(h.anim->GetBool("Rest"));

    f.input().SetAxis("Forward", 1); // axes alone: resting hand
    f.Step(2);
    EXPECT_TRUE(h.anim->GetBool("Rest"));
    EXPECT_FALSE(h.anim->GetBool("Walk"));

    // The Forward axis is still 1 from the step above, so the held key is the only thing that
    // changes here.
    f.input().Hold("a");
    f.Step(1);
    EXPECT_TRUE(h.anim->GetBool("Walk"));
    EXPECT_FALSE(h.anim->GetBool("Run"));
    EXPECT_FALSE(h.anim->GetBool("Rest"));

    f.input().HoldButton("Run");
    f.Step(1);
    EXPECT_TRUE(h.anim->GetBool("Run"));
    EXPECT_FALSE(h.anim->GetBool("Walk"));

    h.r.ps->stamina = -5; // exhausted: walking gait even with Run held
    h.r.ps->maxStamina = -10;
    f.Step(1);
    EXPECT_FALSE(h.anim->GetBool("Run"));
    EXPECT_TRUE(h.anim->GetBool("Walk"));

    EXPECT_EQ(h.anim->currentState(), "Walk") << "the new gait shows in the frame it was set";
}

TEST(HandReach, DoorWithinFifteenOpensAndFromFifteenFallsThrough) {
    struct Case {
        const char* tag;
        float z;
        int opens, pickups;
    };
    // Each case gets a fresh rig, so the counts start at zero. A door at exactly 15 must stay
    // shut, which makes the limit exclusive, and the pickup limit lies between 9.5 and 10.5. Tags
    // must match exactly: NoteBooks is picked up, Notebook is not.
    const Case cases[] = {
        {"Door", 14.0f, 1, 0}, {"Door", 15.0f, 0, 0},     {"Item", 9.5f, 0, 1},
        {"Item", 10.5f, 0, 0}, {"NoteBooks", 9.0f, 0, 1}, {"Notebook", 9.0f, 0, 0},
    };
    for (const Case& c : cases) {
        vtest::Fixture f;
        HandRig h(f);
        Target(f, c.tag, c.z);
        f.Step(1);
        h.Click(f, 0);
        EXPECT_EQ(h.anim->TriggerCount("Open"), c.opens) << c.tag << " at " << c.z;
        EXPECT_EQ(h.anim->TriggerCount("Pickup"), c.pickups) << c.tag << " at " << c.z;
    }
}

/// A door as the school builds it: the tag on a root on the ignore-raycast layer with a deep trigger
/// volume, and an untagged click collider below it that the aiming ray meets first.
GameObject* SchoolDoor(vtest::Fixture& f, float z) {
    GameObject* door = f.Create("Door 1");
    door->tag = Tags::Door;
    door->layer = Layers::IgnoreRaycast;
    door->transform().SetPosition({0, 0, z});
    auto* volume = door->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->size = {4, 8, 7};
    volume->center = {0, 4, 0};
    GameObject* click = f.Create("Trigger", &door->transform());
    auto* box = click->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 8, 1.2f};
    box->center = {0, 4, 0};
    return door;
}

TEST(HandReach, FindsASchoolDoorByItsTagThroughTheClickCollider) {
    // The two colliders have different near faces. At z 16 the deep volume starts at 12.5 and the
    // click box at 15.4, and the door must not open. At z 10 they start at 6.5 and 9.4, and it
    // must.
    for (float z : {10.0f, 16.0f}) {
        vtest::Fixture f;
        HandRig h(f);
        SchoolDoor(f, z);
        f.Step(1);
        h.Click(f, 0);
        EXPECT_EQ(h.anim->TriggerCount("Open"), z < 15 ? 1 : 0) << z;
    }
}

TEST(HandReach, NothingWhilePaused) {
    vtest::Fixture f;
    HandRig h(f);
    Target(f, "Door", 5);
    f.Step(1);
    // The door at 5 is well within reach, so the pause is what keeps the trigger count at zero.
    h.gc->PauseGame();
    h.Click(f, 0);
    EXPECT_EQ(h.anim->TriggerCount("Open"), 0);
    h.gc->UnpauseGame();
    // The time scale is static and would carry over into the next test, so it is set back to
    // normal speed explicitly.
    Time::timeScale = 1;
}

TEST(HandUse, RightClickSwingsOnlyWithAnItemSelected) {
    vtest::Fixture f;
    HandRig h(f);
    h.Click(f, 1);
    EXPECT_EQ(h.anim->TriggerCount("Use"), 0) << "empty slot";
    // The count runs on from the first click. It was 0 with the slot empty, so the 1 expected
    // below comes from this second click alone.
    h.gc->item[0] = Item::Key; // a key with no door in sight stays in the slot
    h.Click(f, 1);
    EXPECT_EQ(h.anim->TriggerCount("Use"), 1);
}

TEST(HandUse, SwingsForItemsUsedUpOrKeptWhicheverUpdatesFirst) {
    struct Case {
        Item item;
        bool usedUp;
    };
    const Case cases[] = {
        {Item::Chocolate, true}, {Item::Boots, true}, {Item::Whistle, true}, {Item::Key, false}};
    // Both orders matter because an item can be used up in the same frame as the click. With the
    // controller updated first, the slot may already be empty when the hand looks at it, yet
    // exactly one swing is expected.
    for (bool controllerFirst : {false, true})
        for (const Case& c : cases) {
            vtest::Fixture f;
            HandRig h(f, controllerFirst);
            h.gc->item[0] = c.item;
            h.Click(f, 1);
            EXPECT_EQ(h.gc->item[0] == Item::Nothing, c.usedUp) << Items::DisplayName(c.item);
            EXPECT_EQ(h.anim->TriggerCount("Use"), 1)
                << Items::DisplayName(c.item) << (controllerFirst ? ", controller first" : ", hand first");
        }
}

TEST(HandHeldItem, ShowsTheSelectedItemsPictureAndRebuildsOnlyOnChange) {
    vtest::Fixture f;
    HandRig h(f);
    ASSERT_TRUE(h.item->sprite);
    EXPECT_EQ(h.item->sprite->texture, h.gc->itemTextures[0]);
    EXPECT_FLOAT_EQ(h.item->sprite->pixelsPerUnit, 100.0f);
    EXPECT_EQ(h.item->sprite->pivot, Vector2(0.5f, 0.5f));
    // Comparing addresses shows whether the sprite was rebuilt, which comparing textures could
    // not: a new sprite with the same texture would look equal.
    const Sprite* first = h.item->sprite.get();
    f.Step(3);
    EXPECT_EQ(h.item->sprite.get(), first) << "same picture, same sprite";
    h.gc->CollectItem(Item::Quarter);
    f.Step(1);
    EXPECT_EQ(h.item->sprite->texture, h.gc->itemTextures[5]);
    EXPECT_NE(h.item->sprite.get(), first);
}

} // namespace

namespace {

/// A hand as the school hangs it: one unit in front of the main camera, its picture a square of
/// 256 pixels at 256 per unit with the pivot in the middle.
struct ViewRig {
    Camera* cam;
    GameObject* hand;
    SpriteRenderer* picture;
    // There is no player, game controller or animator here, so the hand has to place itself with
    // only the camera above it. The constructor takes no step, which lets a test change the field
    // of view or the parent before the first update.
    explicit ViewRig(vtest::Fixture& f) {
        f.engine().BeginBuild();
        GameObject* c = f.Create("Main Camera");
        c->tag = "MainCamera";
        cam = c->AddComponent<Camera>();
        hand = f.Create("Hand", &c->transform());
        hand->transform().SetLocalPosition({0.47f, -0.34f, 1.0f});
        // With the picture 1 unit wide, this scale makes it 0.625 units. One unit ahead of a
        // camera with a vertical angle of 60 degrees the view is 2 tan 30° = 1.155 units tall, so
        // the hand fills 0.54 of it. Left unadjusted, that share would change with the angle.
        hand->transform().SetLocalScale(Vector3(0.625f));
        picture = hand->AddComponent<SpriteRenderer>();
        picture->sprite = Sprite::Create(
            Texture::FromPixels(256, 256, std::vector<uint8_t>(256 * 256 * 4, 255)), {0.5f, 0.5f}, 256);
        hand->AddComponent<HandController>();
        f.engine().EndBuild();
    }
    /// The picture's rectangle on screen in pixels (origin bottom-left): x0, y0, x1, y1.
    Vector4 ScreenRect() const {
        Vector3 c[4];
        picture->LocalCorners(c);
        // The bounds start inverted, so the first corner replaces both, and the four projected
        // corners then widen them to an upright rectangle.
        Vector2 mn(1e9f), mx(-1e9f);
        for (const Vector3& corner : c) {
            const Vector3 p = cam->WorldToScreenPoint(hand->transform().TransformPoint(corner));
            mn = glm::min(mn, Vector2(p));
            mx = glm::max(mx, Vector2(p));
        }
        return Vector4(mn.x, mn.y, mx.x, mx.y);
    }
};

TEST(HandPlacement, BottomRightAtEveryFieldOfViewAndAspectWithTheSizeOfTheScreen) {
    struct Window {
        int w, h;
    };
    // The last two windows are taller than wide, so the width cap decides there: 720x1280 gives
    // min(691.2, 360) = 360 pixels, while 1280x720 gives min(388.8, 640) = 388.8. The picture is
    // square, so capping its height also caps its width.
    const Window windows[] = {{1280, 720}, {800, 600}, {1920, 1080}, {2560, 1080}, {720, 1280}, {600, 1000}};
    const float fovs[] = {30, 60, 80, 100, 179};
    for (const Window& win : windows) {
        // Starts afresh for each window, with -1 meaning not yet measured. The height at 30
        // degrees becomes the reference for the other angles.
        float firstHeight = -1;
        for (float fov : fovs) {
            vtest::Fixture f;
            Screen::SetSize(win.w, win.h);
            ViewRig v(f);
            v.cam->fieldOfView = fov;
            f.Step(1);
            const Vector4 r = v.ScreenRect();
            const float width = r.z - r.x, height = r.w - r.y;
            const std::string at = std::to_string(win.w) + "x" + std::to_string(win.h) + " at " +
                                   std::to_string(static_cast<int>(fov)) + " degrees";
            // Touching both edges, reaching a little past them and no more.
            EXPECT_GE(r.z, win.w - 0.5f) << at;
            EXPECT_LE(r.z, win.w + 0.05f * width) << at;
            EXPECT_LE(r.y, 0.5f) << at;
            EXPECT_GE(r.y, -0.05f * height) << at;
            // The share of the screen: 0.54 of its height, at most half its width.
            EXPECT_NEAR(height, std::min(0.54f * win.h, 0.5f * win.w), 1.5f) << at;
            // At 1280x720 the left edge falls near 1280 - 389 = 891, far above the limit of 512.
            // At 720x1280 it falls near 360, against 288.
            EXPECT_GT(r.x, 0.4f * win.w) << at << ": the hand stays on the right";
            if (firstHeight < 0) firstHeight = height;
            EXPECT_NEAR(height, firstHeight, 1.0f) << at << ": the same size at every field of view";
        }
    }
    // The screen size is global, so the last window of the loop would otherwise remain in force
    // for later tests.
    Screen::SetSize(1280, 720);
}

TEST(HandPlacement, AHandUnderNoCameraStaysWhereTheSceneHasIt) {
    vtest::Fixture f;
    ViewRig v(f);
    // Detached before the position is set, so the local position is also the world position and
    // must survive both frames exactly.
    v.hand->transform().SetParent(nullptr);
    v.hand->transform().SetLocalPosition({1, 2, 3});
    f.Step(2);
    EXPECT_EQ(v.hand->transform().localPosition(), Vector3(1, 2, 3));
}

TEST(HandHeldItem, TheEmptyPoseShowsAnEmptySlotInsteadOfItsPicture) {
    vtest::Fixture f;
    HandRig h(f);
    // Replaces the rig's controller with one that has a single pair of states switched by Empty.
    // The test never sets that bool, so reaching RestEmpty proves that the hand does so once
    // emptyPose is on. Without emptyPose an empty slot shows picture 0, as the earlier picture
    // test expects.
    h.anim->controller = nlohmann::json::parse(R"({"entry": "Rest",
        "parameters": {"Walk": "bool", "Run": "bool", "Rest": "bool", "Empty": "bool"},
        "states": [{"name": "Rest"}, {"name": "RestEmpty"}],
        "transitions": [{"from": "Rest", "to": "RestEmpty", "when": {"Empty": true}},
                        {"from": "RestEmpty", "to": "Rest", "when": {"Empty": false}}]})");
    h.anim->Rebuild();
    h.hand->emptyPose = true;
    f.Step(1);
    EXPECT_EQ(h.anim->currentState(), "RestEmpty");
    EXPECT_FALSE(h.item->sprite) << "no empty slot's card in an empty hand";
    h.gc->CollectItem(Item::Key);
    f.Step(1);
    EXPECT_EQ(h.anim->currentState(), "Rest");
    ASSERT_TRUE(h.item->sprite);
    EXPECT_EQ(h.item->sprite->texture, h.gc->itemTextures[3]);
    // Emptying the slot again checks the way back: the pose returns and the key's picture must go.
    h.gc->LoseItem(0);
    f.Step(1);
    EXPECT_EQ(h.anim->currentState(), "RestEmpty");
    EXPECT_FALSE(h.item->sprite);
}

} // namespace

namespace {

// The hand's picture is placed with its bottom-right corner on the screen's: every frame's sleeve
// must run off the bottom (or right) edge of the picture, and nothing may touch its top or left edge,
// or the screen would show a cut.
TEST(HandArt, EveryFrameRunsOffTheBottomAndNeverTouchesTheTopOrLeft) {
    if (!vtest::Fixture::HaveBuiltScene("School")) GTEST_SKIP() << "no built assets";
    vtest::Fixture f;
    std::ifstream in(vtest::Fixture::contentDir() + "/animators/Hand.json");
    // Parsing without exceptions turns a missing or malformed file into a value that is not an
    // object, so the assertion below fails instead of the test throwing.
    const nlohmann::json hand = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(hand.is_object());
    int frames = 0;
    for (const auto& state : hand["states"])
        for (const auto& frame : state["frames"]) {
            const std::string name = frame.get<std::string>();
            auto sprite = Assets::Load<Sprite>(name);
            ASSERT_TRUE(sprite && sprite->texture) << name;
            const Texture& t = *sprite->texture;
            const auto& px = t.pixels();
            // Four bytes per pixel with alpha last, rows stored from the top. In a 256 wide
            // picture, pixel (3, 2) has its alpha at (2 * 256 + 3) * 4 + 3 = 2063.
            auto alpha = [&](int x, int y) { return px[(static_cast<size_t>(y) * t.width() + x) * 4 + 3]; };
            // The limits differ on purpose: the sleeve counts only where it is more than half
            // opaque, while even a faint pixel above 8 counts as touching the top or left.
            int bottomOrRight = 0, topOrLeft = 0;
            for (int x = 0; x < t.width(); ++x) {
                bottomOrRight += alpha(x, t.height() - 1) > 128;
                topOrLeft += alpha(x, 0) > 8;
            }
            for (int y = 0; y < t.height(); ++y) {
                bottomOrRight += alpha(t.width() - 1, y) > 128;
                topOrLeft += alpha(0, y) > 8;
            }
            // The division is in whole numbers: a 256 wide frame needs more than 51 solid edge
            // pixels.
            EXPECT_GT(bottomOrRight, t.width() / 5) << name << ": the sleeve ends inside the picture";
            EXPECT_EQ(topOrLeft, 0) << name << ": cut by the picture's top or left edge";
            ++frames;
        }
    // Keeps the test from passing on an empty list. A frame used by several states counts once for
    // each use.
    EXPECT_GE(frames, 27);
}

} // namespace
