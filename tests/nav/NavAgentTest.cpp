/*
 * Runs agents, obstacles and path queries on small worlds built in code: static boxes are placed,
 * a mesh is baked over them, and the engine is stepped a frame at a time while position, velocity
 * and steering target are read. A mesh must exist before an agent can take a destination; without
 * one SetDestination returns false. The expected numbers rest on 60 frames a second, so 30 frames
 * are half a second and a speed of 6 covers 0.1 units a frame. Positions are often compared with y
 * set to zero, because the mesh may lie slightly off the floor's height.
 */
#include "NavTestUtil.h"

#include "engine/core/Behaviour.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"

using namespace engine;

namespace {

// Floor with a wall across it at z = 0 from x = -20 to x = 12: the way round is at x > 12.
struct WallWorld : test::NavWorld {
    WallWorld() {
        Floor();
        // Centred on x = -4 and 32 wide, it spans -20 to 12; a centre height of 1.5 with a height
        // of 3 rests it on y = 0.
        Static("Wall", {-4, 1.5f, 0}, {32, 3, 0.4f});
        EXPECT_TRUE(Bake());
    }
};

TEST(NavMeshAgent, ReachesADestinationAroundAWallAndBrakesToAStop) {
    WallWorld w;
    NavMeshAgent* a = w.Agent("Walker", {0, 0, -8});
    ASSERT_TRUE(a->SetDestination({0, 0, 8}));
    w.Frames(1);
    EXPECT_TRUE(a->hasPath());
    EXPECT_GT(a->steeringTarget().x, 12.0f) << "first corner is the end of the wall";
    // The straight line is only 16 units and would run through the wall. Round its end at x = 12
    // the way is about 2 * sqrt(12² + 8²) = 28.8.
    EXPECT_GT(a->remainingDistance(), 20.0f);
    bool crossedWall = false;
    float top = 0;
    for (int i = 0; i < 60 * 20; ++i) {
        w.Frames(1);
        const Vector3 p = a->transform().position();
        // The wall is 0.4 thick, so |z| < 0.2 is inside it. At 5 units/s a frame moves the agent
        // 0.083 units, too little to jump that band between two checks.
        if (std::abs(p.z) < 0.2f && p.x < 12.0f) crossedWall = true;
        top = std::max(top, glm::length(a->velocity()));
    }
    const Vector3 p = a->transform().position();
    EXPECT_FALSE(crossedWall);
    EXPECT_LT(Distance(Vector3(p.x, 0, p.z), Vector3(0, 0, 8)), 0.2f);
    EXPECT_NEAR(p.y, 0.0f, 0.3f);
    EXPECT_NEAR(top, 5.0f, 0.1f) << "walks at its speed";
    EXPECT_LE(glm::length(a->velocity()), 1.0f) << "speed 1 or less means arrived";
    EXPECT_NEAR(a->remainingDistance(), 0.0f, 0.2f);
}

TEST(NavMeshAgent, AutoBrakingSlowsOnTheLastLegOnlyWhenOn) {
    for (bool braking : {true, false}) {
        test::NavWorld w;
        w.Floor();
        ASSERT_TRUE(w.Bake());
        NavMeshAgent* a = w.Agent("A", {0, 0, -10}, 6);
        a->autoBraking = braking;
        a->acceleration = 8;
        a->SetDestination({0, 0, 10});
        float speedAtOneUnit = -1;
        for (int i = 0; i < 60 * 8; ++i) {
            w.Frames(1);
            // Taken once, on the first frame within a unit of the goal; -1 marks it as not yet
            // taken.
            if (speedAtOneUnit < 0 && a->transform().position().z > 9.0f)
                speedAtOneUnit = glm::length(a->velocity());
        }
        // Slowing at 8 units/s² to a stop within one unit allows sqrt(2 * 8 * 1) = 4 units/s, just
        // under the limit. An agent that never got this far would leave -1 and pass here, but fail
        // the position check below.
        if (braking)
            EXPECT_LT(speedAtOneUnit, 4.5f);
        else
            EXPECT_NEAR(speedAtOneUnit, 6.0f, 0.1f);
        EXPECT_NEAR(a->transform().position().z, 10.0f, 0.05f);
        EXPECT_LE(glm::length(a->velocity()), 1.0f);
    }
}

TEST(NavMeshAgent, StopsWhenStoppedAndWarps) {
    WallWorld w;
    NavMeshAgent* a = w.Agent("A", {0, 0, -8});
    a->SetDestination({0, 0, 8});
    w.Frames(30);
    EXPECT_GT(glm::length(a->velocity()), 2.0f);
    a->SetIsStopped(true);
    // Read straight after the stop, so even a single frame of coasting would show as a distance.
    const Vector3 held = a->transform().position();
    w.Frames(30);
    EXPECT_LT(Distance(a->transform().position(), held), 1e-4f);
    EXPECT_EQ(glm::length(a->velocity()), 0.0f);
    a->SetIsStopped(false);
    w.Frames(5);
    EXPECT_GT(glm::length(a->velocity()), 0.5f) << "moves on along the kept path";
    // Warp to the far side: it plans again from there.
    EXPECT_TRUE(a->Warp({-5, 3, 5}));
    const Vector3 warped = a->transform().position();
    EXPECT_LT(Distance(Vector3(warped.x, 0, warped.z), Vector3(-5, 0, 5)), 0.05f);
    EXPECT_NEAR(warped.y, 0.0f, 0.25f) << "placed on the mesh below";
    // No new destination is given: the goal outlives the warp. It is sqrt(5² + 3²) = 5.8 units
    // away, well within two seconds' walk.
    w.Frames(120);
    const Vector3 end = a->transform().position();
    EXPECT_LT(Distance(Vector3(end.x, 0, end.z), Vector3(0, 0, 8)), 0.2f);
    EXPECT_FALSE(a->Warp({500, 0, 500})) << "nowhere near the mesh";
}

TEST(NavMeshAgent, AWrittenVelocityDrivesItForOneFrame) {
    test::NavWorld w;
    w.Floor();
    ASSERT_TRUE(w.Bake());
    NavMeshAgent* a = w.Agent("A", {0, 0, 0});
    // Stopped, the agent adds no steering of its own, so movement below comes from the written
    // velocity alone.
    a->SetIsStopped(true);
    w.Frames(1);
    a->SetVelocity({6, 0, 0});
    EXPECT_EQ(a->velocity(), Vector3(6, 0, 0));
    w.Frames(1);
    // 6 units/s for one 60th of a second is 0.1.
    EXPECT_NEAR(a->transform().position().x, 0.1f, 1e-3f);
    w.Frames(1);
    EXPECT_NEAR(a->transform().position().x, 0.1f, 1e-3f) << "steering (stopped) is back";
    // Shoved into the edge of the mesh it slides along but never leaves it.
    for (int i = 0; i < 120; ++i) {
        // Written anew before each frame because it lasts for only one. Unchecked, 0.5 units a
        // frame would carry the agent 60 units, far past the floor's edge at x = 20.
        a->SetVelocity({30, 0, 0});
        w.Frames(1);
    }
    EXPECT_LT(a->transform().position().x, 20.0f - 0.4f);
}

TEST(NavMeshAgent, SpeedTakesEffectAtOnceAndMovingTargetsDoNotStutter) {
    test::NavWorld w;
    w.Floor();
    ASSERT_TRUE(w.Bake());
    NavMeshAgent* a = w.Agent("A", {-15, 0, -15}, 8);
    Vector3 target(15, 0, -15);
    float slowest = 100;
    for (int i = 0; i < 180; ++i) {
        target.z += 0.05f; // the player walks away at 3 units/s
        a->SetDestination(target);
        w.Frames(1);
        // The first second is left out, since the agent is still gathering speed then.
        if (i > 60) slowest = std::min(slowest, glm::length(a->velocity()));
    }
    // Guards the next check: an agent close to its goal could be slow because it brakes, not
    // because the path is renewed.
    ASSERT_GT(a->remainingDistance(), 4.0f) << "still chasing: no braking yet";
    EXPECT_GT(slowest, 7.5f) << "renewing the destination every frame keeps full speed";
    a->speed = 2;
    a->SetDestination(target + Vector3(0, 0, 10));
    w.Frames(1);
    EXPECT_LE(glm::length(a->velocity()), 2.0f + 1e-3f);
    a->speed = 0;
    w.Frames(1);
    EXPECT_EQ(glm::length(a->velocity()), 0.0f);
}

TEST(NavMeshAgent, UpdateRotationTurnsTowardsTheMotion) {
    for (bool rotate : {true, false}) {
        test::NavWorld w;
        w.Floor();
        ASSERT_TRUE(w.Bake());
        NavMeshAgent* a = w.Agent("A", {0, 0, 0});
        a->updateRotation = rotate;
        a->angularSpeed = 90;
        a->SetDestination({10, 0, 0}); // along +X: yaw 90
        w.Frames(30);
        // 90 degrees/s for 30 frames gives 45. The 60 frames that follow are more than the
        // remaining half second needs, so they also show that the turn stops at 90 without
        // overshooting.
        const float yaw = a->transform().eulerAngles().y;
        if (rotate)
            EXPECT_NEAR(yaw, 45.0f, 2.0f) << "half a second at 90 degrees/s";
        else
            EXPECT_NEAR(yaw, 0.0f, 1e-3f);
        w.Frames(60);
        if (rotate) {
            EXPECT_NEAR(a->transform().eulerAngles().y, 90.0f, 1e-2f);
        }
    }
}

// A closet joined to the main floor only by a 2-unit corridor; `cached` loads the mesh from the
// cache file written by a first bake.
struct Corridor : test::NavWorld {
    GameObject* door;
    explicit Corridor(bool cached = false) {
        // The three floors meet edge to edge along z: -10 to 10, 10 to 18 and 18 to 26.
        Static("Main", {0, -0.5f, 0}, {20, 1, 20});
        Static("Corridor", {0, -0.5f, 14}, {2, 1, 8});
        Static("Closet", {0, -0.5f, 22}, {10, 1, 8});
        EXPECT_TRUE(Bake());
        if (cached) {
            // Nothing changed since the first bake, so this one is read back from the file.
            EXPECT_TRUE(Bake());
            EXPECT_TRUE(nav().buildInfo().fromCache);
        }
        // Created after the bake and not static, the door affects the mesh only through its
        // obstacle.
        door = e.CreateObject("Door");
        door->transform().SetPosition({0, 0.5f, 14});
        // 4 wide across a 2-wide corridor leaves no gap at the sides. It is 1 deep, so its near
        // face is at z = 13.5.
        door->AddComponent<NavMeshObstacle>()->size = {4, 2, 1};
    }
};

TEST(NavMeshObstacle, BlocksAndFreesACorridorOnABakedAndACachedMesh) {
    for (bool cached : {false, true}) {
        Corridor w(cached);
        std::vector<Vector3> corners;
        // Adding, switching or hiding an obstacle reaches the mesh when a frame runs, so each
        // change is followed by one before the path is asked for.
        w.Frames(1);
        EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {0, 0, 22}, corners)) << "carved while active";
        w.door->GetComponent<NavMeshObstacle>()->SetEnabled(false);
        w.Frames(1);
        EXPECT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {0, 0, 22}, corners)) << "free once disabled";
        w.door->GetComponent<NavMeshObstacle>()->SetEnabled(true);
        w.Frames(1);
        EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {0, 0, 22}, corners));
        w.door->SetActive(false);
        w.Frames(1);
        EXPECT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {0, 0, 22}, corners))
            << "free once its object is inactive";
    }
}

TEST(NavMeshObstacle, AgentWaitsAtALockedDoorAndGoesThroughWhenOpened) {
    Corridor w(true);
    NavMeshAgent* a = w.Agent("A", {0, 0, 0});
    a->SetDestination({0, 0, 22});
    w.Frames(240);
    EXPECT_LT(a->transform().position().z, 13.5f) << "stopped before the door";
    EXPECT_LE(glm::length(a->velocity()), 1.0f) << "stuck reads as speed 1 or less";
    w.door->SetActive(false);
    // The destination is not set again: the waiting agent must notice the opened corridor and go
    // on by itself.
    w.Frames(240);
    EXPECT_GT(a->transform().position().z, 21.0f);
}

class Catch : public Behaviour {
public:
    int enters = 0;
    // The comparison adds 1 for an object named "Morvo" and 0 for others, so contact with the
    // floor is not counted.
    void OnTriggerEnter(Collider& other) override { enters += other.gameObject().name == "Morvo"; }
};

TEST(NavMeshAgent, PhysicsSeesTheAgentsColliderMove) {
    test::NavWorld w;
    w.Floor();
    ASSERT_TRUE(w.Bake());
    GameObject* player = w.e.CreateObject("Player");
    player->transform().SetPosition({0, 1, 8});
    auto* volume = player->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->size = {2, 2, 2};
    auto* seen = player->AddComponent<Catch>();
    NavMeshAgent* morvo = w.Agent("Morvo", {0, 0, -8});
    auto* body = morvo->gameObject().AddComponent<BoxCollider>();
    body->size = {1, 2, 1};
    // Raised by half its height, so the box stands on the agent's position instead of being
    // centred on it.
    body->center = {0, 1, 0};
    morvo->SetDestination({0, 0, 8});
    w.Frames(240);
    // The walk ends inside the trigger, so one entry is right: staying there must not count again.
    EXPECT_EQ(seen->enters, 1);
}

TEST(NavMeshAgent, NoMeshMeansStandingStill) {
    test::NavWorld w;
    // The agent is made before the bake fails, so it has no mesh at any time.
    NavMeshAgent* a = w.Agent("A", {0, 0, 0});
    EXPECT_FALSE(w.Bake()) << "nothing static to walk on";
    EXPECT_FALSE(a->SetDestination({5, 0, 0}));
    w.Frames(10);
    EXPECT_EQ(a->transform().position(), Vector3(0, 0, 0));
    EXPECT_FALSE(a->isOnNavMesh());
}

} // namespace

namespace {

float PathLength(const std::vector<Vector3>& c) {
    float d = 0;
    // Starts at the second corner, so an empty or one-corner path has length 0.
    for (size_t i = 1; i < c.size(); ++i) d += Distance(c[i - 1], c[i]);
    return d;
}

// Walls across the floor, open at alternate ends: the path zigzags round more than a dozen corners.
struct Zigzag : test::NavWorld {
    Zigzag() {
        Floor();
        for (int i = 0; i < 9; ++i) {
            const float z = -16.0f + 4.0f * float(i);
            // Even walls span x = -20 to 14 and odd ones -14 to 20, so the open end changes sides
            // from one wall to the next.
            const float x = i % 2 ? 3.0f : -3.0f; // 34 long: a 3-unit gap at one end
            Static("Wall" + std::to_string(i), {x, 1.5f, z}, {34, 3, 0.4f});
        }
        EXPECT_TRUE(Bake());
    }
};

TEST(NavMeshAgent, RemainingDistanceIsTheWholePathLengthFromTheStart) {
    Zigzag w;
    NavMeshAgent* a = w.Agent("A", {0, 0, -18}, 20);
    w.Frames(1); // stands on the mesh
    std::vector<Vector3> corners;
    ASSERT_TRUE(NavMesh::CalculatePath(a->transform().position(), {0, 0, 18}, corners));
    // Nine walls with up to two corners each, plus the start and the goal, give about twenty
    // points.
    ASSERT_GT(corners.size(), 17u) << "longer than the corners an agent looks ahead";
    ASSERT_TRUE(a->SetDestination({0, 0, 18}));
    EXPECT_TRUE(a->hasPath()) << "planned at once";
    EXPECT_NEAR(a->remainingDistance(), PathLength(corners), 0.5f) << "read before the agent moved";
    EXPECT_GT(Distance(a->steeringTarget(), a->transform().position()), 1.0f) << "the first corner";
    // Swinging wide at speed round every wall end, it must never stick on one.
    for (int i = 0; i < 60 * 40 && a->remainingDistance() > 0.05f; ++i) {
        w.Frames(1);
        // Once a second the agent's own figure is held against a path planned afresh from where it
        // stands.
        if (i % 60 == 59) {
            ASSERT_TRUE(NavMesh::CalculatePath(a->transform().position(), {0, 0, 18}, corners));
            EXPECT_NEAR(a->remainingDistance(), PathLength(corners), 1.0f) << "after " << i << " frames";
        }
    }
    // The loop also ends when its 2400 frames run out; this tells arriving from running out of
    // time.
    EXPECT_NEAR(a->remainingDistance(), 0.0f, 0.05f);
    const Vector3 p = a->transform().position();
    EXPECT_LT(Distance(Vector3(p.x, 0, p.z), Vector3(0, 0, 18)), 0.1f);
}

TEST(NavMeshAgent, SteeringTargetOnTheLastLegIsTheDestination) {
    WallWorld w;
    NavMeshAgent* a = w.Agent("A", {0, 0, -8});
    a->updateRotation = false;
    const Vector3 goal(3, 0, 8);
    a->SetDestination(goal);
    bool lastLegSeen = false;
    for (int i = 0; i < 60 * 10; ++i) {
        w.Frames(1);
        const Vector3 s = a->steeringTarget();
        if (a->transform().position().z > 0.5f) { // round the wall: only the goal is left
            // Without this flag the test would pass if the agent never got round the wall and the
            // checks here never ran.
            lastLegSeen = true;
            EXPECT_LT(Distance(Vector3(s.x, 0, s.z), Vector3(goal.x, 0, goal.z)), 0.02f) << i;
            EXPECT_NEAR(s.y, goal.y, 0.25f);
        }
    }
    EXPECT_TRUE(lastLegSeen);
    const Vector3 s = a->steeringTarget();
    EXPECT_LT(Distance(Vector3(s.x, 0, s.z), Vector3(goal.x, 0, goal.z)), 0.02f) << "and once arrived";
    EXPECT_TRUE(a->hasPath());
}

TEST(NavMeshAgent, RaisingSpeedAcceleratesToItAndLoweringItCutsAtOnce) {
    test::NavWorld w;
    w.Floor();
    ASSERT_TRUE(w.Bake());
    NavMeshAgent* a = w.Agent("A", {-18, 0, 0}, 2);
    a->acceleration = 30;
    // With braking off, only the acceleration and the speed limit shape the velocities below.
    a->autoBraking = false;
    a->SetDestination({18, 0, 0});
    w.Frames(30);
    EXPECT_NEAR(glm::length(a->velocity()), 2.0f, 1e-3f);
    a->speed = 12;
    w.Frames(1);
    EXPECT_NEAR(glm::length(a->velocity()), 2.5f, 0.01f) << "30 units/s2 for one 60th of a second";
    w.Frames(20);
    // Twenty frames at 0.5 each could add 10 and reach 12.5, so the limit of 12 must hold it.
    EXPECT_NEAR(glm::length(a->velocity()), 12.0f, 1e-3f);
    a->speed = 3;
    w.Frames(1);
    // The drop of 9 comes in a single frame, where the acceleration alone would allow 0.5.
    EXPECT_NEAR(glm::length(a->velocity()), 3.0f, 1e-3f);
}

} // namespace
