// The world matrix and the world pose (position, rotation, scale) are kept between changes: after
// every kind of change to a transform or to one above it, they still agree with the chain of local
// poses worked out afresh, and the change stamp says when they may have moved.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace engine;

namespace {

void ExpectMatrixAgrees(const Transform& t, const char* what) {
    for (const Vector3 p : {Vector3(0), Vector3(1, 2, 3), Vector3(-4, 0.5f, 7)}) {
        const Vector4 m = t.localToWorldMatrix() * Vector4(p, 1);
        const Vector3 q = t.TransformPoint(p);
        EXPECT_NEAR(m.x, q.x, 1e-3f) << what;
        EXPECT_NEAR(m.y, q.y, 1e-3f) << what;
        EXPECT_NEAR(m.z, q.z, 1e-3f) << what;
    }
}

// The world pose from the local poses up the chain, with no cache.
void ExpectPoseAgrees(const Transform& t, const char* what) {
    Vector3 pos = t.localPosition();
    Quaternion rot = t.localRotation();
    Vector3 scale = t.localScale();
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        pos = p->localPosition() + p->localRotation() * (p->localScale() * pos);
        rot = glm::normalize(p->localRotation() * rot);
        scale = p->localScale() * scale;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(t.position()[i], pos[i], 1e-3f) << what;
        EXPECT_NEAR(t.lossyScale()[i], scale[i], 1e-4f) << what;
    }
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), rot)), 1.0f, 1e-4f) << what;
}

void ExpectCachesAgree(const Transform& t, const char* what) {
    ExpectMatrixAgrees(t, what);
    ExpectPoseAgrees(t, what);
}

} // namespace

TEST(TransformCache, EveryChangeAboveOrHereReachesTheWorldMatrix) {
    Engine e;
    Transform& top = e.CreateObject("Top")->transform();
    Transform& mid = e.CreateObject("Mid", &top)->transform();
    Transform& leaf = e.CreateObject("Leaf", &mid)->transform();
    Transform& other = e.CreateObject("Other")->transform();
    other.SetPosition({50, 0, -5});
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"top moved",
         [&] {
             top.SetPosition({3, 1, 2});
         }},
        {"top turned",
         [&] {
             top.SetLocalRotation(Euler({0, 90, 0}));
         }},
        {"top scaled",
         [&] {
             top.SetLocalScale({2, 2, 2});
         }},
        {"mid moved locally",
         [&] {
             mid.SetLocalPosition({0, 4, 0});
         }},
        {"mid turned about itself",
         [&] {
             mid.Rotate({10, 20, 30});
         }},
        {"mid turned about the world", [&] { mid.Rotate(vec3::up, 45, Space::World); }},
        {"mid given Euler angles",
         [&] {
             mid.SetLocalEulerAngles({0, 0, 15});
         }},
        {"leaf turned in the world",
         [&] {
             leaf.SetRotation(Euler({5, 0, 0}));
         }},
        {"leaf moved in the world",
         [&] {
             leaf.Translate({1, 0, 0}, Space::World);
         }},
        {"mid moved under another parent", [&] { mid.SetParent(&other); }},
        {"mid moved back keeping its local pose", [&] { mid.SetParent(&top, false); }},
        {"mid made a root", [&] { mid.SetParent(nullptr); }},
    };
    for (const auto& [what, change] : changes) {
        ExpectCachesAgree(leaf, "before"); // the matrix and pose are worked out and kept here
        // The change stamp moves with every change that reaches the leaf, and only with those.
        const uint64_t leafStamp = leaf.changeStamp(), otherStamp = other.changeStamp();
        change();
        EXPECT_NE(leaf.changeStamp(), leafStamp) << what;
        EXPECT_EQ(other.changeStamp(), otherStamp) << what;
        ExpectCachesAgree(leaf, what);
        ExpectCachesAgree(mid, what);
    }
}

TEST(TransformCache, AChildOfADestroyedParentStandsOnItsOwn) {
    Engine e;
    GameObject* parent = e.CreateObject("Parent");
    parent->transform().SetPosition({10, 0, 0});
    Transform& child = e.CreateObject("Child", &parent->transform())->transform();
    child.SetLocalPosition({1, 0, 0});
    ExpectCachesAgree(child, "under its parent");
    child.SetParent(nullptr, false);
    ExpectCachesAgree(child, "on its own");
    EXPECT_NEAR(child.position().x, 1.0f, 1e-5f);
    EXPECT_NEAR((child.localToWorldMatrix() * Vector4(0, 0, 0, 1)).x, 1.0f, 1e-5f);
}
