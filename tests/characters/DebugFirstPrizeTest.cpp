// The hold-point marker: 3 units in front of First Prize along the nearest world axis, each
// horizontal part of his facing rounded half to even.
#include "TeacherRig.h"

#include "src/characters/DebugFirstPrizeScript.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(HoldPoint, ThreeUnitsAlongTheNearestAxisOfHisFacing) {
    vtest::Fixture f;
    GameObject* robot = f.Create("1st Prize");
    robot->transform().SetPosition({10, 0, -4});
    GameObject* marker = f.Create("Hold Point");
    auto* debug = marker->AddComponent<DebugFirstPrizeScript>();
    debug->first = &robot->transform();
    const struct {
        float yaw;
        Vector3 offset;
    } cases[] = {
        {0, {0, 0, 3}},    {90, {3, 0, 0}},   {180, {0, 0, -3}}, {270, {-3, 0, 0}},
        {29, {0, 0, 3}},   {30, {0, 0, 3}},   {45, {3, 0, 3}},   {60, {3, 0, 0}},
        {135, {3, 0, -3}}, {210, {0, 0, -3}}, {300, {-3, 0, 0}}, {315, {-3, 0, 3}},
    };
    for (const auto& c : cases) {
        robot->transform().SetRotation(Euler(0, c.yaw, 0));
        f.Step();
        const Vector3 got = marker->transform().position() - robot->transform().position();
        EXPECT_NEAR(got.x, c.offset.x, 1e-4f) << c.yaw;
        EXPECT_FLOAT_EQ(got.y, 0.0f) << c.yaw;
        EXPECT_NEAR(got.z, c.offset.z, 1e-4f) << c.yaw;
    }
    // A component of exactly one half rounds to the even 0.
    EXPECT_EQ(DebugFirstPrizeScript::HoldPoint({0, 0, 0}, {0.5f, 0, -0.5f}), Vector3(0));
    EXPECT_EQ(DebugFirstPrizeScript::HoldPoint({1, 2, 3}, {1.5f, 0, 0}), Vector3(7, 2, 3));
}

} // namespace
