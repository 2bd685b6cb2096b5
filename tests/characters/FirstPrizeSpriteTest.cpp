// First Prize's 16 views: the view follows the angle between his facing and the camera, rounded to
// the nearest 22.5 degrees with halves to even, and wraps to 0 rather than reaching 16.
#include "TeacherRig.h"

#include "engine/render/Sprite.h"
#include "src/characters/FirstPrizeSpriteScript.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

TEST(FirstPrizeViews, AnglesRoundToTheNearestViewAndWrapToZero) {
    // One view covers 360 / 16 = 22.5 degrees. 11.25 is 0.5 views and goes to the even 0, 33.75 is
    // 1.5 and goes to 2, 56.25 is 2.5 and also goes to 2. 348.75 is 15.5, which rounds to 16 and
    // wraps to 0.
    const struct {
        float angleF;
        int view;
    } cases[] = {
        {0, 0},       {11.25f, 0},   {11.26f, 1},  {33.75f, 2},  {56.25f, 2}, {90, 4},
        {337.5f, 15}, {348.74f, 15}, {348.75f, 0}, {348.8f, 0},  {359.9f, 0}, {360, 0},
        {371.25f, 0}, {371.3f, 1},   {697.5f, 15}, {708.75f, 0}, {720, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstPrizeSpriteScript::ViewFor(c.angleF), c.view) << c.angleF;
    // Not a number must still give a valid index into the sprites.
    EXPECT_EQ(FirstPrizeSpriteScript::ViewFor(NAN), 0);
}

struct ViewRig {
    vtest::Fixture f;
    GameObject* bodyGo = nullptr;
    GameObject* camGo = nullptr;
    FirstPrizeSpriteScript* views = nullptr;
    SpriteRenderer* renderer = nullptr;
    std::vector<std::shared_ptr<Sprite>> sprites;
    ViewRig() {
        bodyGo = f.Create("1st Prize");
        camGo = f.Create("Camera");
        GameObject* picture = f.Create("Sprite", &bodyGo->transform());
        renderer = picture->AddComponent<SpriteRenderer>();
        views = picture->AddComponent<FirstPrizeSpriteScript>();
        views->cam = &camGo->transform();
        views->body = &bodyGo->transform();
        for (int i = 0; i < FirstPrizeSpriteScript::kViews; ++i) {
            // Each view gets its own empty sprite, so the pointer alone identifies the view.
            sprites.push_back(std::make_shared<Sprite>());
            views->sprites[static_cast<size_t>(i)] = sprites.back();
        }
    }
    /// The view shown with the camera on the world bearing `degrees` from +x towards +z.
    int ShownFrom(float degrees, float bodyYaw) {
        bodyGo->transform().SetRotation(Euler(0, bodyYaw, 0));
        // A circle of radius 20 round the body, which stays at its starting position and only
        // turns.
        camGo->transform().SetPosition(
            {20 * std::cos(degrees * kDeg2Rad), 4, 20 * std::sin(degrees * kDeg2Rad)});
        f.Step();
        for (size_t i = 0; i < sprites.size(); ++i)
            if (renderer->sprite == sprites[i]) return static_cast<int>(i);
        // The renderer holds none of the rig's sprites.
        return -1;
    }
};

// Yaw turns from +z towards +x, the camera bearing from +x towards +z, so the two add up: camera
// 200 with yaw 170 gives 370, or 16.4 views, which rounds to 16 and wraps to 0.
TEST(FirstPrizeViews, TheShownSpriteFollowsTheCameraRoundHim) {
    ViewRig r;
    const struct {
        float camera, yaw;
        int view;
    } cases[] = {
        {0, 0, 0},    {90, 0, 4},  {180, 0, 8},     {270, 0, 12}, {45, 0, 2},    {0, 90, 4},
        {90, 270, 0}, {349, 0, 0}, {337.5f, 0, 15}, {300, 60, 0}, {-90, 180, 4}, {200, 170, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.ShownFrom(c.camera, c.yaw), c.view) << "camera " << c.camera << ", yaw " << c.yaw;
        EXPECT_EQ(r.views->angle, c.view);
        // The expected yaw is brought into 0 to 360 before comparing.
        EXPECT_NEAR(r.views->debug, std::fmod(c.yaw + 360.0f, 360.0f), 0.01f);
    }
}

TEST(FirstPrizeViews, AMissingViewKeepsThePictureAndSaysWhichOne) {
    ViewRig r;
    r.views->sprites[4] = nullptr;
    // Puts view 0 up first, so the next call has a known picture to keep when the sprite for 90 /
    // 22.5 = 4 is missing.
    EXPECT_EQ(r.ShownFrom(0, 0), 0);
    EXPECT_EQ(r.ShownFrom(90, 0), 0) << "view 4 has no sprite: view 0 stays";
    EXPECT_TRUE(r.f.LogContains("no sprite for view 4", LogLevel::Warning));
}

} // namespace
