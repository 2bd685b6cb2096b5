// The Crafters zones: the player walking in sends him to the zone's go spot, walking out sends him
// fleeing (shown for 3 s) to its flee spot; angry, or with his agent off, he ignores them.
#include "CraftersRig.h"

#include "src/characters/CraftersTriggerScript.h"

#include <gtest/gtest.h>

using namespace engine;
using chartest::CraftersRig;

namespace {

/// A zone trigger box around (0, 4, 120) with its two targets, and a player walking in and out.
struct Zone {
    GameObject* go = nullptr;
    Transform* go_ = nullptr;
    Transform* flee = nullptr;
    explicit Zone(CraftersRig& r) {
        go = r.f.Create("Crafters Zone test");
        go->layer = 2;
        go->isStatic = true;
        go->transform().SetPosition({0, 0, 120});
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {20, 10, 20};
        box->center = {0, 5, 0};
        go_ = &r.f.Create("Go", &go->transform())->transform();
        go_->SetPosition({60, 0, 100});
        flee = &r.f.Create("Flee", &go->transform())->transform();
        flee->SetPosition({-60, 0, 100});
        auto* zone = go->AddComponent<CraftersTriggerScript>();
        zone->goTarget = go_;
        zone->fleeTarget = flee;
        zone->crafters = r.crafters;
        Physics::SyncTransforms();
    }
};

TEST(CraftersZone, ZonesSendHimAndMakeHimFlee) {
    CraftersRig r(0);
    Zone z(r);
    r.f.Step(2);
    r.playerGo->transform().SetPosition({0, 4, 120});
    r.f.Step(3);
    EXPECT_EQ(r.agent->destination(), z.go_->position());
    EXPECT_LE(r.crafters->forceShowTime(), 0.0f);
    r.playerGo->transform().SetPosition({0, 4, 160});
    r.f.Step(3);
    EXPECT_EQ(r.agent->destination(), z.flee->position());
    EXPECT_GT(r.crafters->forceShowTime(), 2.9f);
}

TEST(CraftersZone, AngryOrStandingDownHeIgnoresTheZones) {
    for (const bool angry : {true, false}) {
        SCOPED_TRACE(angry ? "angry" : "agent off");
        CraftersRig r(16);
        Zone z(r);
        if (angry)
            ASSERT_GT(r.SecondsToAnger(2), 0);
        else {
            r.f.Step(2);
            r.agent->SetEnabled(false);
        }
        const Vector3 before = r.agent->destination();
        r.playerGo->transform().SetPosition({0, 4, 120});
        r.f.Step(3);
        EXPECT_NE(r.agent->destination(), z.go_->position());
        r.playerGo->transform().SetPosition({0, 4, 160});
        r.f.Step(2);
        EXPECT_NE(r.agent->destination(), z.flee->position());
        EXPECT_LE(r.crafters->forceShowTime(), 0.0f);
        if (angry)
            EXPECT_EQ(r.agent->destination(), r.playerAt()) << "still after the player";
        else
            EXPECT_EQ(r.agent->destination(), before);
    }
}

} // namespace
