// The real school's nav mesh: window panes and closed swinging doors cut every path through them,
// classroom doors (which characters open) do not.
#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

/// A pane of `width` units across the passage at `center`; `forward` points through it.
struct Pane {
    std::string name;
    Vector3 center{0};
    Vector3 forward{0, 0, 1};
    float width = 10;
};

Vector3 Flat(Vector3 v) { return Vector3(v.x, 0, v.z); }

float Length(const std::vector<Vector3>& corners) {
    float d = 0;
    for (size_t i = 1; i < corners.size(); ++i) d += glm::length(Flat(corners[i] - corners[i - 1]));
    return d;
}

/// True when a leg of the path passes through the pane (within its width).
bool Crosses(const std::vector<Vector3>& corners, const Pane& p) {
    const Vector3 f = glm::normalize(Flat(p.forward));
    const Vector3 right(f.z, 0, -f.x);
    for (size_t i = 1; i < corners.size(); ++i) {
        const float a = glm::dot(Flat(corners[i - 1] - p.center), f);
        const float b = glm::dot(Flat(corners[i] - p.center), f);
        if ((a > 0) == (b > 0) || a == b) continue;
        const Vector3 hit = corners[i - 1] + (corners[i] - corners[i - 1]) * (a / (a - b));
        if (std::abs(glm::dot(Flat(hit - p.center), right)) < p.width / 2) return true;
    }
    return false;
}

std::string Describe(const std::vector<Vector3>& corners) {
    std::string s;
    for (const Vector3& c : corners)
        s += "(" + std::to_string(int(c.x)) + ", " + std::to_string(int(c.z)) + ") ";
    return s;
}

/// Panes of the objects named `prefix` 0, 1, ... (their local +z crosses them).
std::vector<Pane> Panes(vtest::Fixture& f, const std::string& prefix) {
    std::vector<Pane> out;
    for (int n = 0;; ++n) {
        GameObject* go = f.FindAny(prefix + std::to_string(n));
        if (!go) break;
        out.push_back({go->name, Flat(go->transform().position()), go->transform().forward(), 10});
    }
    return out;
}

struct SchoolNav : ::testing::Test {
    vtest::Fixture f;
    void SetUp() override {
        f.LoadScene("School"); // missing art only logs; the map and its obstacles are what count here
        f.Step(5);
    }
    /// Expects no path straight through `p` from one tile beside it to the other.
    void ExpectBlocked(const Pane& p) {
        const Vector3 a = p.center - p.forward * 10.0f, b = p.center + p.forward * 10.0f;
        std::vector<Vector3> corners;
        if (!NavMesh::CalculatePath(a, b, corners)) return; // no way round at all is blocked too
        EXPECT_FALSE(Crosses(corners, p)) << p.name << ": " << Describe(corners);
        EXPECT_GT(Length(corners), Distance(a, b) + 5) << p.name << ": " << Describe(corners);
    }
    /// Expects the straight way through `p` to be open.
    void ExpectOpen(const Pane& p) {
        const Vector3 a = p.center - p.forward * 10.0f, b = p.center + p.forward * 10.0f;
        std::vector<Vector3> corners;
        ASSERT_TRUE(NavMesh::CalculatePath(a, b, corners)) << p.name;
        EXPECT_LT(Length(corners), Distance(a, b) + 1) << p.name << ": " << Describe(corners);
    }
};

TEST_F(SchoolNav, EveryWindowCutsThePathsThroughIt) {
    const std::vector<Pane> windows = Panes(f, "Window ");
    ASSERT_EQ(windows.size(), 8u);
    for (const Pane& p : windows) ExpectBlocked(p);
}

TEST_F(SchoolNav, ABrokenWindowSwitchesItsObstacleOff) {
    const std::vector<Pane> windows = Panes(f, "Window ");
    ASSERT_FALSE(windows.empty());
    for (size_t i = 0; i < windows.size(); i += 3) {
        f.FindAny(windows[i].name)->GetComponent<NavMeshObstacle>()->SetEnabled(false);
        f.Step(1);
        ExpectOpen(windows[i]);
        f.FindAny(windows[i].name)->GetComponent<NavMeshObstacle>()->SetEnabled(true);
        f.Step(1);
        ExpectBlocked(windows[i]);
    }
}

TEST_F(SchoolNav, ClosedSwingingDoorsCutTheHallAndOpenOnesLetThrough) {
    const std::vector<Pane> doors = Panes(f, "Swinging Door ");
    ASSERT_EQ(doors.size(), 6u);
    for (const Pane& p : doors) ExpectBlocked(p);
    for (const Pane& p : doors)
        f.FindAny(p.name)->GetComponentInChildren<NavMeshObstacle>()->SetEnabled(false);
    f.Step(1);
    for (const Pane& p : doors) ExpectOpen(p);
}

TEST_F(SchoolNav, ClassroomDoorsAreNotCarved) {
    // Characters open classroom doors, so their way through stays straight.
    int doors = 0;
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Door")) {
        ++doors;
        EXPECT_EQ(go->GetComponentInChildren<NavMeshObstacle>(), nullptr) << go->name;
        ExpectOpen({go->name, Flat(go->transform().position()), go->transform().forward(), 6});
    }
    EXPECT_GE(doors, 10);
}

} // namespace
