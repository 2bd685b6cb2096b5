// The windows of the real school: each carries its behaviour with both panes, their broken looks
// and the break sound; a broken window lets the navigation path from the hall into the room go
// straight through instead of round by a door.
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "src/game/GameControllerScript.h"
#include "src/world/WindowScript.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

/// Length of the navigation path between the two sides of `w`, 6 units out; infinite when none.
float PathAcross(const WindowScript* w) {
    const Transform& t = w->transform();
    const Vector3 a = t.position() - t.forward() * 6.0f, b = t.position() + t.forward() * 6.0f;
    std::vector<Vector3> corners;
    if (!NavMesh::CalculatePath(a, b, corners)) return INFINITY;
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i) length += Distance(corners[i - 1], corners[i]);
    return length;
}

} // namespace

TEST(SchoolWindows, EveryWindowHasItsPanesLooksAndSound) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School"))
        << "no School scene or built assets (build the target assets)";
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(2);
    const auto windows = FindObjectsOfType<WindowScript>(true);
    EXPECT_GE(windows.size(), 5u);
    for (WindowScript* w : windows) {
        const std::string& n = w->gameObject().name;
        EXPECT_TRUE(w->window_In && w->window_Out && w->meshCollider_In && w->meshCollider_Out && w->gc &&
                    w->window_Broken && w->In_windowbroken)
            << n;
        EXPECT_EQ(w->window_In->gameObject().name, "Window_In") << n;
        EXPECT_NE(w->meshCollider_In.get(), w->meshCollider_Out.get()) << n;
        auto* audio = w->GetComponent<AudioSource>();
        EXPECT_TRUE(audio && audio->clip) << n;
        EXPECT_FALSE(w->broken) << n;
        EXPECT_TRUE(w->GetComponent<NavMeshObstacle>()->enabled()) << n;
    }
    for (const auto& l : f.log())
        if (l.level != LogLevel::Info && l.text.find("Window") != std::string::npos) ADD_FAILURE() << l.text;
}

TEST(SchoolWindows, ABrokenWindowOpensTheWayThroughIt) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School"))
        << "no School scene or built assets (build the target assets)";
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(2);
    const auto windows = FindObjectsOfType<WindowScript>(true);
    ASSERT_FALSE(windows.empty());
    std::vector<float> before;
    for (WindowScript* w : windows) {
        before.push_back(PathAcross(w));
        // Whole, the way from hall to room goes round by a door (or there is none).
        EXPECT_GT(before.back(), 20.0f) << w->gameObject().name;
    }
    for (WindowScript* w : windows) w->BreakWindow();
    f.Step();
    for (size_t i = 0; i < windows.size(); ++i) {
        EXPECT_TRUE(windows[i]->broken);
        EXPECT_FALSE(windows[i]->meshCollider_Out->enabled());
        EXPECT_LT(PathAcross(windows[i]), 14.0f)
            << windows[i]->gameObject().name << " (was " << before[i] << ")";
    }
}

TEST(SchoolWindows, TheGlitchStyleOpensEveryWindowWithoutBreakingIt) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School"))
        << "no School scene or built assets (build the target assets)";
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(2);
    f.Find("GameController")->GetComponent<GameControllerScript>()->style = "glitch";
    f.Step();
    for (WindowScript* w : FindObjectsOfType<WindowScript>(true)) {
        EXPECT_FALSE(w->broken);
        EXPECT_FALSE(w->GetComponent<NavMeshObstacle>()->enabled()) << w->gameObject().name;
        EXPECT_LT(PathAcross(w), 14.0f) << w->gameObject().name;
    }
}
