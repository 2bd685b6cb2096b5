/*
 * Tests how character controllers and rigidbodies move through a scene and stop at what is in it.
 * Character tests set a speed on a mover component, whose Update calls Move() once per rendered
 * frame. Rigidbody tests set a velocity and advance the world in whole fixed steps. The expected
 * positions come from speed times time, or from a wall's near face minus the mover's radius.
 * Time::timeScale is shared state, so a test that changes it must put it back.
 */
#include "PhysicsTestUtil.h"

#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Moves the controller once per frame inside Update, as the player does.
class MoveEachFrame : public Behaviour {
public:
    // In units per second. Zero still calls Move() each frame, with an empty motion.
    Vector3 speed{0};
    // Scaling by the frame's time makes the distance depend on elapsed time and not on the frame
    // count. The controller must sit on the same object.
    void Update() override { GetComponent<CharacterController>()->Move(speed * Time::delta()); }
};

// A world with a player that walks by itself. The player stands at y = 1, level with the centres
// of the boxes the tests put in its way.
struct Character : test::World {
    GameObject* player;
    CharacterController* cc;
    MoveEachFrame* mover;
    Character() {
        player = e.CreateObject("Player");
        player->transform().SetPosition({0, 1, 0});
        cc = player->AddComponent<CharacterController>();
        mover = player->AddComponent<MoveEachFrame>();
    }
    // Steps by frame time, unlike World::Steps, so a test can choose a slow frame rate through dt.
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) e.Step(dt);
    }
};

TEST(CharacterController, MovesFreelyAndReportsVelocity) {
    Character c;
    c.mover->speed = {3, 0, 4};
    // 30 frames are half a second, so (3, 0, 4) gives x = 1.5 and z = 2. Its length is 5, the
    // speed expected below.
    c.Frames(30);
    const Vector3 p = c.player->transform().position();
    EXPECT_NEAR(p.x, 1.5f, 1e-3f);
    EXPECT_NEAR(p.z, 2.0f, 1e-3f);
    EXPECT_NEAR(glm::length(c.cc->velocity()), 5.0f, 1e-2f);
    c.mover->speed = {0, 0, 0};
    // One frame without motion must bring the reported velocity to zero; the last walking speed
    // must not linger.
    c.Frames(1);
    EXPECT_NEAR(glm::length(c.cc->velocity()), 0.0f, 1e-6f);
}

TEST(CharacterController, SlidesAlongAWall) {
    Character c;
    c.Box("Wall", {0, 1, 2}, {40, 4, 1}); // face at z=1.5
    c.mover->speed = {4, 0, 4};
    // After one second, free movement would reach 4 on both axes. The wall face at 1.5 minus the
    // radius 0.5 holds z at about 1, while x must keep nearly its full 4.
    c.Frames(60);
    const Vector3 p = c.player->transform().position();
    EXPECT_LT(p.z, 1.0f + 1e-3f) << "stopped by the wall (radius 0.5)";
    EXPECT_GT(p.z, 0.9f) << "pressed against it";
    EXPECT_GT(p.x, 3.5f) << "slid along it";
    EXPECT_NEAR(p.y, 1.0f, 1e-3f);
    // Pressed straight into the wall: no velocity.
    c.mover->speed = {0, 0, 5};
    c.Frames(2);
    EXPECT_LT(glm::length(c.cc->velocity()), 0.05f);
    EXPECT_NE(c.cc->collisionFlags() & CollisionSides, 0);
}

TEST(CharacterController, NeverTunnelsThroughAThinWall) {
    struct Case {
        double dt;
        Vector3 speed;
    };
    // At 200 units per second a frame covers 3.3 units at 1/60 and 10 at 1/20, far more than the
    // wall's 0.2. A check of the end position alone would miss the wall. The slanted case has the
    // same speed, as (120, 160) has length 200.
    const Case cases[] = {{1.0 / 60, {0, 0, 200}}, {1.0 / 20, {0, 0, 200}}, {1.0 / 60, {120, 0, 160}}};
    for (const Case& k : cases) {
        Character c;
        c.Box("Thin", {0, 1, 5}, {400, 4, 0.2f}); // long enough that sliding never reaches its end
        c.mover->speed = k.speed;
        c.Frames(40, k.dt);
        // The near face is at 5 - 0.1 = 4.9, and the centre must stay one radius of 0.5 before it.
        EXPECT_LT(c.player->transform().position().z, 4.9f - 0.5f + 1e-3f) << "dt " << k.dt;
    }
    // A thin wall made of triangles holds too.
    Character c;
    GameObject* wall = c.e.CreateObject("MeshWall");
    wall->transform().SetPosition({0, 0, 5});
    // Two triangles form a flat 40 by 10 sheet without thickness, so the limit is 5 - 0.5 = 4.5.
    wall->AddComponent<MeshCollider>()->SetTriangles({{-20, -5, 0}, {20, -5, 0}, {20, 5, 0}, {-20, 5, 0}},
                                                     {0, 1, 2, 0, 2, 3});
    c.mover->speed = {0, 0, 200};
    c.Frames(40);
    EXPECT_LT(c.player->transform().position().z, 4.5f + 1e-3f);
}

TEST(CharacterController, TriggersDoNotBlockIt) {
    Character c;
    // The last argument makes the box a trigger. It covers z 2.5 to 3.5, and one second at speed 6
    // must carry the player beyond it.
    c.Box("Volume", {0, 1, 3}, {4, 4, 1}, 0, true);
    c.mover->speed = {0, 0, 6};
    c.Frames(60);
    EXPECT_GT(c.player->transform().position().z, 5.0f);
}

TEST(CharacterController, DisabledControllerIsOutOfCollisionsForTeleports) {
    Character c;
    c.Box("Wall", {0, 1, 3}, {40, 4, 1});
    c.Frames(1);
    RaycastHit h;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, -5), Vector3(0, 0, 1), h));
    EXPECT_EQ(h.gameObject(), c.player) << "rays hit the player's capsule";
    c.cc->SetEnabled(false);
    // The same ray now passes the player's place and reaches the wall behind it, so disabling
    // takes the capsule out of queries at once, with no frame in between.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, -5), Vector3(0, 0, 1), h));
    EXPECT_EQ(h.gameObject()->name, "Wall");
    c.player->transform().SetPosition({0, 1, 10}); // teleport past the wall
    // Called directly because no frame runs while the controller is off. It must return no contact
    // and leave the position as the teleport set it.
    EXPECT_EQ(c.cc->Move({0, 0, 1}), CollisionNone);
    EXPECT_NEAR(c.player->transform().position().z, 10.0f, 1e-6f) << "a disabled controller does not move";
    c.cc->SetEnabled(true);
    c.mover->speed = {0, 0, -6};
    c.Frames(60);
    EXPECT_GT(c.player->transform().position().z, 4.0f - 1e-3f)
        << "re-enabled, it collides from the new place";
}

TEST(CharacterController, IgnoreCollisionLetsItThroughOnePairOnly) {
    Character c;
    GameObject* cloud = c.Box("Cloud", {0, 1, 3}, {4, 4, 1});
    c.Box("Wall", {0, 1, 8}, {40, 4, 1});
    Physics::IgnoreCollision(*c.cc, *cloud->GetComponent<Collider>());
    // Asks with the two colliders swapped, since the ignored pair must not depend on the order of
    // the arguments.
    EXPECT_TRUE(Physics::GetIgnoreCollision(*cloud->GetComponent<Collider>(), *c.cc));
    c.mover->speed = {0, 0, 6};
    // Two seconds at speed 6 would reach z = 12 with nothing in the way, so the player has to go
    // through the cloud and then be stopped by the wall.
    c.Frames(120);
    const float z = c.player->transform().position().z;
    EXPECT_GT(z, 3.0f) << "passed the ignored cloud";
    EXPECT_LT(z, 7.5f + 1e-3f) << "still stopped by the wall";
    // The cloud still stops rays and other bodies.
    RaycastHit h;
    // The player is now beyond the cloud, so the cloud's near face at z = 2.5 is the first thing
    // on this ray.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, -5), Vector3(0, 0, 1), h));
    EXPECT_EQ(h.gameObject(), cloud);
}

TEST(CharacterController, StartsInsideSomethingAndWalksOut) {
    Character c;
    // The crate surrounds the player's centre, so the controller overlaps it before the first
    // move.
    c.Box("Crate", {0, 1, 0}, {1, 1, 1});
    c.mover->speed = {0, 0, 5};
    c.Frames(30);
    bool stillInside = false;
    // The radius is slightly less than the controller's 0.5, so merely touching the crate does not
    // count as being inside. Results are matched by name because the player's own capsule may be
    // among them.
    for (Collider* o : Physics::OverlapSphere(c.player->transform().position(), 0.45f))
        stillInside = stillInside || o->gameObject().name == "Crate";
    EXPECT_FALSE(stillInside) << "pushed out of the crate it started in";
}

TEST(Rigidbody, PushingIntoAWallStaysThere) {
    test::World w;
    w.Box("Wall", {0, 0, 10}, {10, 10, 1});
    GameObject* spray = w.e.CreateObject("Spray");
    spray->AddComponent<SphereCollider>()->radius = 0.5f;
    auto* rb = spray->AddComponent<Rigidbody>();
    // Gravity must be off by default, or the body would fall and the check on y below would fail.
    EXPECT_FALSE(rb->useGravity);
    for (int i = 0; i < 100; ++i) {
        // Set again before each step, so the body keeps pushing even if the contact has taken its
        // speed away.
        rb->SetVelocity({0, 0, 20});
        w.Steps(1);
    }
    const Vector3 p = spray->transform().position();
    // The wall's face is at 9.5 and the sphere's radius is 0.5, so the centre rests at about z =
    // 9.
    EXPECT_LT(p.z, 9.0f + 1e-3f);
    EXPECT_GT(p.z, 8.9f);
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, 0, 1e-4f);
    // Along the wall it slides.
    rb->SetVelocity({5, 0, 20});
    // The velocity was set once for these ten steps, so its x part must survive the contact. At
    // 0.02 seconds a step, 5 * 0.2 gives x = 1.
    w.Steps(10);
    EXPECT_NEAR(spray->transform().position().x, 1.0f, 0.05f);
    EXPECT_LT(spray->transform().position().z, 9.0f + 1e-3f);
}

TEST(Rigidbody, IntegratesOnlyInTheFixedStepAndKinematicStaysPut) {
    test::World w;
    GameObject* a = w.e.CreateObject("A");
    a->AddComponent<SphereCollider>();
    auto* rb = a->AddComponent<Rigidbody>();
    rb->SetVelocity({1, 0, 0});
    w.Steps(50);
    EXPECT_NEAR(a->transform().position().x, 1.0f, 1e-3f);
    // A scale of zero stops fixed steps from running. It is restored before the next check,
    // because a scale left at zero would also freeze the steps that follow.
    Time::timeScale = 0;
    w.Steps(10);
    Time::timeScale = 1;
    EXPECT_NEAR(a->transform().position().x, 1.0f, 1e-3f) << "paused: no steps";
    // The velocity of 1 along x was not cleared, so an unchanged position shows that a kinematic
    // body does not follow it.
    rb->isKinematic = true;
    w.Steps(10);
    EXPECT_NEAR(a->transform().position().x, 1.0f, 1e-3f);
    rb->isKinematic = false;
    rb->useGravity = true;
    // Clears the old velocity so that the fall starts from rest; 50 steps make one second, which
    // gives -9.81.
    rb->SetVelocity({0, 0, 0});
    w.Steps(50);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-2f);
}

TEST(Rigidbody, CarriesChildCollidersAndSpawnsInsideThePlayer) {
    test::World w;
    GameObject* player = w.e.CreateObject("Player");
    // The player and the spray both start at the origin, so the puff's sphere begins inside the
    // player's capsule.
    player->AddComponent<CharacterController>();
    GameObject* spray = w.e.CreateObject("Spray");
    GameObject* child = w.e.CreateObject("Puff", &spray->transform());
    child->AddComponent<SphereCollider>()->radius = 0.3f;
    auto* rb = spray->AddComponent<Rigidbody>();
    // The collider belongs to the child and the body to its parent, so the lookup must climb the
    // hierarchy. The collider was also added before the body existed.
    EXPECT_EQ(child->GetComponent<Collider>()->attachedRigidbody(), rb);
    rb->SetVelocity({0, 0, 10});
    w.Steps(50);
    // One second at speed 10. The parent can get this far only if the overlap at the start does
    // not hold it back.
    EXPECT_NEAR(spray->transform().position().z, 10.0f, 1e-2f) << "left the capsule it started in";
    RaycastHit h;
    // Looks back from z = 20, so the sphere at z = 10 comes before the player at the origin. The
    // hit must name the child that owns the collider, not the object with the body.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 20), Vector3(0, 0, -1), h));
    EXPECT_EQ(h.gameObject(), child);
}

} // namespace
