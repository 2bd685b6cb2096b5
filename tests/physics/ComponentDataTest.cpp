/*
 * Checks how physics components get their data and what happens without a physics system. Fields
 * are read from JSON as a scene would give them, or copied from a template by Instantiate, and
 * then compared through the components' own accessors. The last test removes the physics system
 * and expects queries and moves to report nothing instead of failing.
 */
#include "PhysicsTestUtil.h"

#include "engine/core/Reflection.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(PhysicsData, SceneFieldsFillEveryComponent) {
    test::World w;
    GameObject* go = w.e.CreateObject("Thing");
    // Pairs a component's type name with the JSON text of its fields; the loop adds one component
    // per row to the same object.
    struct Case {
        const char* type;
        const char* fields;
    };
    const Case cases[] = {
        {"BoxCollider", R"({"size": [1, 2, 3], "isTrigger": true, "center": [0, 1, 0]})"},
        {"SphereCollider", R"({"radius": 2})"},
        {"CapsuleCollider", R"({"radius": 0.25, "height": 3, "direction": 2})"},
        {"CharacterController", R"({"radius": 0.4, "height": 3, "skinWidth": 0.05, "minMoveDistance": 0})"},
        {"Rigidbody",
         R"({"isKinematic": true, "useGravity": true, "velocity": [1, 0, 0], "mass": 2, "drag": 0.5})"},
        {"MeshCollider", R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0, 1, 2]})"},
    };
    for (const Case& c : cases) {
        Component* comp = go->AddComponent(c.type);
        // Stops the test on an unknown type name, because the next lines dereference the pointer.
        ASSERT_NE(comp, nullptr) << c.type;
        ReadContext ctx;
        ctx.file = "test";
        EXPECT_TRUE(ReadFields(*comp, json::parse(c.fields), ctx)) << c.type;
        // Checked apart from the return value, so an error that is counted in the context also
        // fails the test.
        EXPECT_EQ(ctx.errors, 0) << c.type;
    }
    auto* box = go->GetComponent<BoxCollider>();
    EXPECT_EQ(box->size, Vector3(1, 2, 3));
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(go->GetComponent<CapsuleCollider>()->direction, 2);
    EXPECT_FLOAT_EQ(go->GetComponent<CharacterController>()->radius, 0.4f);
    // velocity() is a method, not a plain field, so this shows that the JSON value reaches what
    // the accessor returns.
    EXPECT_EQ(go->GetComponent<Rigidbody>()->velocity(), Vector3(1, 0, 0));
    // Three indices make one triangle.
    EXPECT_EQ(go->GetComponent<MeshCollider>()->triangleCount(), 1u);
}

TEST(PhysicsData, InstantiateCopiesColliderFields) {
    test::World w;
    // The template is created among the engine's templates and not in the active scene, so it
    // should take no part in physics.
    GameObject* tpl = w.e.CreateObjectIn(w.e.templates(), "Cloud");
    auto* b = tpl->AddComponent<BoxCollider>();
    b->size = {3, 4, 5};
    b->center = {0, 2, 0};
    tpl->AddComponent<Rigidbody>()->SetVelocity({0, 0, 7});
    auto* mc = tpl->AddComponent<MeshCollider>();
    mc->SetTriangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    GameObject* copy = Instantiate(tpl, Vector3(0, 0, 10), Quaternion(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<BoxCollider>()->size, Vector3(3, 4, 5));
    EXPECT_EQ(copy->GetComponent<BoxCollider>()->center, Vector3(0, 2, 0));
    EXPECT_EQ(copy->GetComponent<Rigidbody>()->velocity(), Vector3(0, 0, 7));
    EXPECT_EQ(copy->GetComponent<MeshCollider>()->triangleCount(), 1u);
    w.Steps(1);
    RaycastHit h;
    // The ray runs at y = 2, the height of the box's offset centre. The copy's box is 5 deep
    // around z = 10, so its near face is at about 7.5. A template present in the world would
    // surround the ray's start at the origin.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 2, 0), Vector3(0, 0, 1), h));
    EXPECT_EQ(h.gameObject(), copy) << "the copy is in the world, the template is not";
}

TEST(PhysicsData, NoPhysicsSystemMeansQuietMisses) {
    test::World w;
    // The wall covers z 4 to 6, right in the ray's way, so the miss below can be explained by the
    // removed system alone.
    w.Box("Wall", {0, 0, 5}, {2, 2, 2});
    w.e.RemoveSystem<PhysicsSystem>();
    RaycastHit h;
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), h));
    GameObject* p = w.e.CreateObject("P");
    auto* cc = p->AddComponent<CharacterController>();
    // Move() must also cope without the system and report no contact.
    EXPECT_EQ(cc->Move({0, 0, 1}), CollisionNone);
}

} // namespace
