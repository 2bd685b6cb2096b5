// The pickups of the real school: each carries its behaviours and its bobbing picture, one clicked
// from close by goes into the inventory and shows on the HUD, and the quarter is placed at a
// hallway spot when the controller first shows it.
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "src/characters/AILocationSelectorScript.h"
#include "src/common/Items.h"
#include "src/common/Tags.h"
#include "src/game/GameControllerScript.h"
#include "src/world/ItemImageScript.h"
#include "src/world/PickupAnimationScript.h"
#include "src/world/PickupScript.h"
#include "src/world/QuarterSpawnScript.h"
#include "support/Fixture.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Looks the child up by name, because a pickup also has a shadow child and the order of children
// is not to be relied on. Gives null when there is no such child or when it lacks the animation.
PickupAnimationScript* Picture(GameObject* pickup) {
    for (Transform* c : pickup->transform().children())
        if (c->gameObject().name == "Sprite") return c->gameObject().GetComponent<PickupAnimationScript>();
    return nullptr;
}

/// Puts the player `distance` units from `target` on a side from which the eye sees it, facing it.
bool StandBefore(vtest::Fixture& f, GameObject* player, GameObject* target, float distance) {
    const Vector3 t = target->transform().position();
    for (const Vector3 dir : {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1), Vector3(0, 0, -1)}) {
        // The ray starts at height 5 while the player is set at height 4, as the eye sits above
        // the player's own position.
        const Vector3 eye = Vector3(t.x, 5, t.z) + dir * distance;
        RaycastHit hit;
        // The first thing hit must be the target itself, so a side with a wall or another object
        // in between is passed over. The ray is twice as long as the distance, so it cannot fall
        // short of the target.
        if (!Physics::Raycast(eye, -dir, hit, 2 * distance) || hit.gameObject() != target) continue;
        player->transform().SetPosition({eye.x, 4, eye.z});
        // Turns the player back towards the target. For dir (1, 0, 0), atan2(-1, 0) is -90
        // degrees, which looks along -x.
        player->transform().SetRotation(Euler(0, std::atan2(-dir.x, -dir.z) * kRad2Deg, 0));
        Physics::SyncTransforms();
        f.Step(3);
        return true;
    }
    // No side had a clear view; the player has not been moved, and callers must not go on to
    // click.
    return false;
}

} // namespace

TEST(SchoolPickups, EveryPickupHasItsBehavioursAndABobbingPicture) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School"))
        << "no School scene or built assets (build the target assets)";
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(2);
    auto* gc = f.Find("GameController")->GetComponent<GameControllerScript>();
    for (int id = 1; id < Items::kKinds; ++id) {
        const char* name = Items::kTable[static_cast<size_t>(id)].pickupName;
        GameObject* p = f.FindAny(name);
        ASSERT_NE(p, nullptr) << name;
        auto* s = p->GetComponent<PickupScript>();
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->gc.get(), gc) << name;
        EXPECT_EQ(s->player.get(), &f.Find("Player")->transform()) << name;
        ASSERT_NE(Picture(p), nullptr) << name;
        // The quarter alone starts hidden, since the controller hands it out later; every other
        // pickup is there from the start.
        EXPECT_EQ(p->activeSelf(), static_cast<Item>(id) != Item::Quarter) << name;
    }
    GameObject* quarter = f.FindAny("Pickup_Quarter");
    auto* spawn = quarter->GetComponent<QuarterSpawnScript>();
    ASSERT_NE(spawn, nullptr);
    EXPECT_TRUE(spawn->wanderer && spawn->location);
    EXPECT_EQ(gc->quarter.get(), quarter);

    GameObject* key = f.Find("Pickup_Key");
    Transform& picture = Picture(key)->transform();
    // Both start outside the possible range on the wrong side, so the first frame replaces them.
    float low = 10, high = -10;
    // One full cycle of the bobbing is 360 frames, so the lowest and highest points both occur
    // whatever frame the loop begins on.
    for (int i = 0; i < 360; ++i) {
        f.Step();
        low = std::min(low, picture.localPosition().y);
        high = std::max(high, picture.localPosition().y);
    }
    EXPECT_NEAR(low, 0.5f, 0.01f);
    EXPECT_NEAR(high, 1.5f, 0.01f);

    auto* image = f.Find("Item Image")->GetComponent<ItemImageScript>();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->sprite && image->noItemSprite && image->blankSprite && image->gs);
    // The HUD recognises an empty slot by this very texture, so it has to be the same object as
    // entry 0 of the controller's table.
    EXPECT_EQ(image->blankSprite, gc->itemTextures.at(0));
    for (const auto& l : f.log())
        for (const char* type : {"Pickup", "ItemImage", "QuarterSpawn"})
            if (l.level != LogLevel::Info && l.text.find(type) != std::string::npos) ADD_FAILURE() << l.text;
}

TEST(SchoolPickups, EachHangsOverASoftShadowOnTheFloorTheMovedQuarterToo) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School"))
        << "no School scene or built assets (build the target assets)";
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(2);
    for (int id = 1; id < Items::kKinds; ++id) {
        const char* name = Items::kTable[static_cast<size_t>(id)].pickupName;
        GameObject* p = f.FindAny(name);
        ASSERT_NE(p, nullptr) << name;
        if (!p->activeSelf()) {
            // Activation sets off the placement, and the frame after it lets the move happen. The
            // checks below then show that the shadow came along to the new spot.
            p->SetActive(true); // the quarter, as the controller hands it out: it moves to its spot
            f.Step(1);
        }
        GameObject* shadow = nullptr;
        for (Transform* c : p->transform().children())
            if (c->gameObject().name == ObjectNames::PickupShadow) shadow = &c->gameObject();
        ASSERT_NE(shadow, nullptr) << name;
        const Vector3 at = shadow->transform().position(), over = p->transform().position();
        // Measured in world space: the shadow is a child of the floating pickup, yet it has to lie
        // at floor height.
        EXPECT_NEAR(at.y, 0.04f, 0.01f) << name << ": on the floor";
        EXPECT_NEAR(at.x, over.x, 0.01f) << name;
        EXPECT_NEAR(at.z, over.z, 0.01f) << name;
        auto* r = shadow->GetComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr) << name;
        ASSERT_TRUE(r->sharedMaterial()) << name;
        EXPECT_TRUE(r->sharedMaterial()->transparent) << name << ": a soft edge, blended";
        EXPECT_TRUE(r->sharedMaterial()->mainTexture) << name << ": the shadow's picture is built";
        // A collider here could catch the click's ray in place of the pickup, or get in the
        // player's way.
        EXPECT_EQ(shadow->GetComponent<Collider>(), nullptr) << name << ": nothing to click or bump";
    }
}

TEST(SchoolPickups, AClickFromReachTakesThePickupIntoTheSlotAndTheItemImage) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School"))
        << "no School scene or built assets (build the target assets)";
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(2);
    auto* gc = f.Find("GameController")->GetComponent<GameControllerScript>();
    auto* slot = f.Find("Slot 0")->GetComponent<Image>();
    auto* shown = f.Find("Item Image")->GetComponent<RawImage>();
    ASSERT_TRUE(gc && slot && shown);
    // The inventory starts empty, so the HUD must show the no-item picture; the change after the
    // click is then a real one.
    EXPECT_EQ(shown->texture, f.Find("Item Image")->GetComponent<ItemImageScript>()->noItemSprite);
    GameObject* player = f.Find("Player");
    GameObject* key = f.Find("Pickup_Key");
    ASSERT_NE(key, nullptr);

    // Out of reach first: the same aim from 12 units takes nothing.
    ASSERT_TRUE(StandBefore(f, player, key, 12));
    f.Click();
    // StandBefore has confirmed a clear view from this place, so distance is the only thing left
    // to refuse the click: 12 units is beyond the reach of 10.
    EXPECT_TRUE(key->activeSelf());
    EXPECT_EQ(gc->item[0], Item::Nothing);

    ASSERT_TRUE(StandBefore(f, player, key, 6));
    f.Click();
    EXPECT_FALSE(key->activeSelf());
    EXPECT_EQ(gc->item[0], Item::Key);
    // Entry 3 is the Key's picture. It has to appear in two places, the first slot and the picture
    // of the selected item, which agree because slot 0 is selected.
    EXPECT_EQ(slot->texture, gc->itemTextures.at(3));
    EXPECT_EQ(shown->texture, gc->itemTextures.at(3));
}

TEST(SchoolPickups, TheQuarterAppearsAboveAHallwaySpotOtherThanTheFirst) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School"))
        << "no School scene or built assets (build the target assets)";
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(2);
    GameObject* quarter = f.FindAny("Pickup_Quarter");
    auto* picker = f.Find("AI Location Selector")->GetComponent<AILocationSelectorScript>();
    ASSERT_TRUE(quarter && picker);
    // Stands in for the controller handing out the quarter; the script places it in the frame that
    // follows.
    quarter->SetActive(true);
    f.Step();
    const Vector3 at = quarter->transform().position();
    EXPECT_EQ(at, picker->transform().position() + Vector3(0, 4, 0));
    // The list's entry 0 is never used for the quarter, and 15 is the last one that may be drawn.
    EXPECT_GE(picker->id, 1);
    EXPECT_LE(picker->id, 15);
    // The picker must really stand on the entry its id names. at() throws on an id outside the
    // list, where [] would read past its end.
    EXPECT_EQ(picker->transform().position(),
              picker->newLocation.at(static_cast<size_t>(picker->id))->position());
}
