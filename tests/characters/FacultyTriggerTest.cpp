// A faculty room's volume keeps a player inside guilty of "faculty" for one second at a time.
#include "PrincipalRig.h"

#include "src/characters/FacultyTriggerScript.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Room {
    vtest::Fixture f;
    GameObject* player = nullptr;
    PlayerScript* ps = nullptr;
    GameObject* volume = nullptr;
    Room() {
        player = f.Create("Player");
        player->tag = "Player";
        player->transform().SetPosition({30, 4, 0});
        auto* cc = player->AddComponent<CharacterController>();
        cc->radius = 1.5f;
        cc->height = 6;
        ps = player->AddComponent<PlayerScript>();
        ps->SetEnabled(false);
        volume = chartest::Box(f, "Faculty Room 1 Trigger", {0, 5, 0}, {20, 10, 20}, 2, true);
        volume->AddComponent<FacultyTriggerScript>()->ps = ps;
        f.Step();
    }
    void MoveTo(Vector3 p) {
        player->transform().SetPosition(p);
        Physics::SyncTransforms();
        f.Step(2);
    }
};

TEST(FacultyTrigger, APlayerInsideStaysGuiltyOfFaculty) {
    Room r;
    r.MoveTo({0, 4, 0});
    EXPECT_FLOAT_EQ(r.ps->guilt, 1.0f);
    EXPECT_EQ(r.ps->guiltType, "faculty");
    // A bigger guilt of another kind is kept; the room raises it again once it ran below 1.
    r.ps->ResetGuilt("running", 3);
    r.f.Step(3);
    EXPECT_EQ(r.ps->guiltType, "running");
    r.ps->guilt = 0.5f;
    r.f.Step(2);
    EXPECT_FLOAT_EQ(r.ps->guilt, 1.0f);
    EXPECT_EQ(r.ps->guiltType, "faculty");
}

TEST(FacultyTrigger, OthersInTheRoomAndAPlayerOutsideAreNotTouched) {
    Room r;
    r.MoveTo({30, 4, 0});
    EXPECT_FLOAT_EQ(r.ps->guilt, 0.0f);
    GameObject* other = r.f.Create("Morvo");
    other->tag = "NPC";
    other->AddComponent<CharacterController>();
    other->transform().SetPosition({0, 4, 0});
    Physics::SyncTransforms();
    r.f.Step(3);
    EXPECT_FLOAT_EQ(r.ps->guilt, 0.0f);
}

} // namespace
