// The bully: his wait and showing up away from the player, the taunt once per appearance, the
// toll from the first three slots, the principal's reach while he bullies, the long stand.
#include "PrincipalRig.h"

#include "engine/core/Time.h"
#include "src/common/Items.h"

#include <gtest/gtest.h>

using namespace engine;
using soundtest::Level;
using soundtest::Tone;

namespace {

// A bully who starts out of the halls, a player far from the hallway spots by default, and a
// controller that serves as the inventory. Tests set his timers directly instead of playing
// through minutes, then step frames and read his position, flags and sound level.
struct BullyRig {
    vtest::Fixture f;
    GameObject* playerGo = nullptr;
    GameObject* go = nullptr;
    BullyScript* bully = nullptr;
    AudioSource* source = nullptr;
    GameControllerScript* gc = nullptr;
    AILocationSelectorScript* picker = nullptr;

    /// Hallway spots at x = 100 + i (see Picker); the player at `playerAt`.
    static vtest::FixtureOptions Seeded(uint32_t seed) {
        // Static because the constructor calls it to initialise f, before the rig's other members
        // exist; the seed has to be in the options when the fixture is built.
        vtest::FixtureOptions o;
        o.seed = seed;
        return o;
    }
    explicit BullyRig(Vector3 playerAt = {0, 4, 50}, uint32_t seed = 1) : f(Seeded(seed)) {
        playerGo = f.Create("Player");
        playerGo->tag = "Player";
        playerGo->transform().SetPosition(playerAt);
        auto* cc = playerGo->AddComponent<CharacterController>();
        cc->radius = 1.5f;
        cc->height = 6;
        GameObject* g = f.Create("GameController");
        gc = g->AddComponent<GameControllerScript>();
        g->SetActive(false); // only the inventory is used
        picker = chartest::Picker(f);
        go = f.Create("Its a Bully");
        // The same height he has after vanishing: a spot raises him to y = 5, and going away takes
        // 20 off, which gives -15.
        go->transform().SetPosition({0, -15, 0});
        auto* solid = go->AddComponent<BoxCollider>();
        solid->size = {4, 10, 4};
        // The trigger reaches 3 units from his centre and the solid box 2, so a player walking up
        // touches the volume before the body.
        auto* volume = go->AddComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = {6, 10, 6};
        source = go->AddComponent<AudioSource>();
        source->playOnAwake = false;
        bully = go->AddComponent<BullyScript>();
        bully->gc = gc;
        bully->wanderer = picker;
        bully->wanderTarget = &picker->transform();
        // Each kind of line has its own loudness (taunt 0.1, thanks 0.2, denied 0.3), so the
        // measured level tells which one is playing.
        bully->aud_Taunts = {Tone("taunt0", 0.1f, 0.05), Tone("taunt1", 0.1f, 0.05)};
        bully->aud_Thanks = {Tone("thanks0", 0.2f, 0.05), Tone("thanks1", 0.2f, 0.05)};
        bully->aud_Denied = Tone("denied", 0.3f, 0.05);
        Physics::SyncTransforms();
        // One frame lets his script start, so a test can read the first waiting time right after
        // building the rig.
        f.Step();
    }
    Vector3 at() const { return go->transform().position(); }
    Vector3 playerPos() const { return playerGo->transform().position(); }
    /// Shows him up now.
    void Appear() {
        // With the wait used up he looks for a spot in the next frame. That works only if the
        // player is at least 20 units from some hallway spot; the default place at x = 0 is 100 or
        // more from them.
        bully->waitTime = 0;
        f.Step();
        ASSERT_TRUE(bully->active);
        Physics::SyncTransforms();
    }
    /// Walks the player into him (from 10 units off along x, into his volume).
    void WalkIn() {
        // The first position is clear of the volume (10 units against 3 + the player's radius of
        // 1.5), so the second one, at 2.5, is a fresh entry. The -1 puts the player at y = 4
        // beside a bully at y = 5.
        playerGo->transform().SetPosition(at() + Vector3(10, -1, 0));
        Physics::SyncTransforms();
        f.Step(2);
        playerGo->transform().SetPosition(at() + Vector3(2.5f, -1, 0));
        Physics::SyncTransforms();
        f.Step(2);
    }
};

TEST(Bully, WaitsOneToTwoMinutesThenStandsOnAHallwaySpotAwayFromThePlayer) {
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        BullyRig r({90, 4, 50}, seed); // spots 100..109 lie nearer than 20
        EXPECT_GE(r.bully->waitTime, 60.0f);
        EXPECT_LE(r.bully->waitTime, 120.0f);
        const float wait = r.bully->waitTime;
        // Stops half a second short of the wait to show he is not early; the two seconds allowed
        // next cover the rest.
        r.f.Step(static_cast<int>((wait - 0.5f) * 60));
        EXPECT_FALSE(r.bully->active) << seed;
        ASSERT_TRUE(r.f.StepUntil([&] { return r.bully->active; }, 120)) << seed;
        EXPECT_GE(Distance(r.at(), r.playerPos()), 20.0f) << seed;
        EXPECT_FLOAT_EQ(r.at().y, 5.0f) << "raised 5 above the spot";
        EXPECT_LE(r.picker->id, 15) << "a hallway spot";
    }
}

TEST(Bully, TheShowUpSearchIsBoundedAndWaitsAgainWhenNoSpotIsFarEnough) {
    BullyRig r({107, 4, 50}); // every hallway spot (100..115) within 20 of the player
    r.bully->waitTime = 0;
    r.f.Step();
    EXPECT_FALSE(r.bully->active);
    EXPECT_FLOAT_EQ(r.at().y, -15.0f) << "stays out of the halls";
    // A new wait is at least 60 s; the second of slack allows for time already counted down.
    EXPECT_GE(r.bully->waitTime, 59.0f);
    EXPECT_TRUE(r.f.LogContains("no hallway spot"));
    // The player walks off: the next try finds a spot.
    r.playerGo->transform().SetPosition({0, 4, 50});
    r.bully->waitTime = 0;
    r.f.Step();
    EXPECT_TRUE(r.bully->active);
}

TEST(Bully, TauntsOncePerAppearanceAndBulliesWhileHeSeesThePlayerNear) {
    BullyRig r;
    r.Appear();
    // The player at 25 units along the hall: in sight and within 30.
    r.playerGo->transform().SetPosition(r.at() + Vector3(0, -1, 25));
    Physics::SyncTransforms();
    int taunts = 0;
    bool was = false;
    // Counts the moments the sound goes from quiet to audible, so one long taunt counts once. The
    // 0.05 threshold is half a taunt's level.
    for (int i = 0; i < 120; ++i) {
        r.f.Step();
        const bool now = Level(*r.source) > 0.05f;
        if (now && !was) ++taunts;
        was = now;
    }
    EXPECT_EQ(taunts, 1);
    EXPECT_TRUE(r.bully->spoken);
    // Two seconds have passed, so a guilt set to 10 at the first sighting alone would be down to
    // about 8; staying above 9.9 means it is renewed while he sees the player.
    EXPECT_GT(r.bully->guilt, 9.9f);

    // Out of reach (40 units): no renewal, the guilt runs down.
    r.playerGo->transform().SetPosition(r.at() + Vector3(0, -1, 40));
    Physics::SyncTransforms();
    r.f.StepSeconds(2);
    // Without renewal, two seconds take it from about 10 to about 8.
    EXPECT_LT(r.bully->guilt, 8.5f);

    // A new appearance taunts again.
    r.bully->Vanish();
    EXPECT_FALSE(r.bully->spoken);
    r.Appear();
    r.playerGo->transform().SetPosition(r.at() + Vector3(0, -1, 25));
    Physics::SyncTransforms();
    r.f.Step(3);
    EXPECT_TRUE(r.bully->spoken);
}

TEST(Bully, OnlyTheFirstThreeSlotsPay) {
    struct Case {
        const char* what;
        std::array<Item, 5> items;
        bool taken;
        int slotEmptied;
    };
    const Case cases[] = {
        {"items only in slots 3 and 4",
         {Item::Nothing, Item::Nothing, Item::Nothing, Item::Key, Item::Soda},
         false,
         -1},
        {"one item in slot 0", {Item::Key, Item::Nothing, Item::Nothing, Item::Soda, Item::Soda}, true, 0},
        {"one item in slot 2",
         {Item::Nothing, Item::Nothing, Item::Tape, Item::Nothing, Item::Nothing},
         true,
         2},
    };
    // Several seeds, because the slot he takes from must be the filled one whatever the random
    // draws give.
    for (const Case& c : cases)
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            BullyRig r({0, 4, 50}, seed);
            r.gc->item = c.items;
            r.Appear();
            // Kept before the walk-in, since a paid bully leaves and his position changes.
            const Vector3 stood = r.at();
            r.WalkIn();
            if (!c.taken) {
                EXPECT_EQ(r.gc->item, c.items) << c.what;
                EXPECT_TRUE(r.bully->active) << c.what << ": he keeps standing";
                EXPECT_EQ(r.at(), stood) << c.what;
            } else {
                // The expected inventory differs in one slot only, so this also catches an item
                // taken from slots 3 or 4.
                std::array<Item, 5> left = c.items;
                left[static_cast<size_t>(c.slotEmptied)] = Item::Nothing;
                EXPECT_EQ(r.gc->item, left) << c.what << " seed " << seed;
                EXPECT_FALSE(r.bully->active) << c.what;
                EXPECT_FLOAT_EQ(r.at().y, stood.y - 20) << c.what << ": 20 down, out of the halls";
                EXPECT_GE(r.bully->waitTime, 59.0f) << c.what;
            }
        }
}

TEST(Bully, TheRefusalAndTheThanksAreHeardOncePerWalkIn) {
    for (bool paying : {false, true}) {
        BullyRig r;
        if (paying) r.gc->item[1] = Item::Key;
        r.Appear();
        r.WalkIn();
        // Read right after the walk-in, while the line still sounds. A second line on top of it
        // would push the level out of the 0.01 band.
        const float level = Level(*r.source);
        EXPECT_NEAR(level, paying ? 0.2f : 0.3f, 0.01f)
            << (paying ? "thanks" : "denied") << ", not two at once";
    }
}

TEST(Bully, ThePrincipalRemovesHimOnlyWithinTenSecondsOfASighting) {
    for (bool bullying : {true, false}) {
        BullyRig r;
        r.Appear();
        // Set by hand: the player is 100 or more units away, so no sighting renews it. The 3 s
        // outlast the five frames stepped below, and 0 stays 0.
        r.bully->guilt = bullying ? 3.0f : 0.0f;
        GameObject* principal =
            chartest::Box(r.f, "Principal of the Thing", r.at() + Vector3(10, -1, 0), {3, 8, 3}, 0, true);
        principal->isStatic = false;
        r.f.Step(2);
        // From 10 units, outside his volume, to 2, inside it, so the principal's arrival is an
        // entry just like the player's in WalkIn.
        principal->transform().SetPosition(r.at() + Vector3(2, -1, 0));
        Physics::SyncTransforms();
        r.f.Step(3);
        EXPECT_EQ(r.bully->active, !bullying) << (bullying ? "bullying" : "not bullying");
    }
}

TEST(Bully, AfterThreeMinutesHeGoesOnlyWhenThePlayerIsFarAway) {
    BullyRig r;
    r.Appear();
    // In sight but beyond the taunt's reach, 100 units away: he stays.
    const Vector3 stood = r.at();
    r.playerGo->transform().SetPosition(stood + Vector3(100, -1, 0));
    // A tenth of a second before the three minutes are up; the 30 frames that follow carry him to
    // about 180.4 s, so from here on only the distance keeps him.
    r.bully->activeTime = 179.9f;
    r.f.Step(30);
    EXPECT_TRUE(r.bully->active) << "the player within 120";
    r.playerGo->transform().SetPosition(stood + Vector3(119, -1, 0));
    r.f.Step(10);
    EXPECT_TRUE(r.bully->active);
    // 119 and 121 lie on either side of the 120-unit limit. One frame is enough, as his time is
    // already over, and leaving sets it back to 0 for the next appearance.
    r.playerGo->transform().SetPosition(stood + Vector3(121, -1, 0));
    r.f.Step(1);
    EXPECT_FALSE(r.bully->active);
    EXPECT_FLOAT_EQ(r.bully->activeTime, 0.0f);
}

} // namespace
