// Taking pickups by click, the bobbing of their pictures, the HUD picture of the selected item and
// the quarter's placement.
#include "PickupRig.h"

#include "engine/ui/Graphic.h"
#include "src/characters/AILocationSelectorScript.h"
#include "src/common/Items.h"
#include "src/world/ItemImageScript.h"
#include "src/world/QuarterSpawnScript.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace engine;
using worldtest::PickupRig;

namespace {

// Value-initialised, so each of the five slots holds the enumerator of value 0; tests compare the
// whole inventory with it to show that no slot was touched.
const std::array<Item, 5> kEmpty{};

} // namespace

TEST(Pickup, EachPickupNameYieldsItsItem) {
    // Starts at 1 because entry 0 stands for the empty slot and has no pickup to take. A new rig
    // for each id keeps the inventory empty, so the item must land in slot 0.
    for (int id = 1; id < Items::kKinds; ++id) {
        PickupRig r;
        const ItemInfo& info = Items::kTable[static_cast<size_t>(id)];
        GameObject* p = r.Pickup(info.pickupName);
        r.Click();
        EXPECT_FALSE(p->activeSelf()) << info.pickupName;
        EXPECT_EQ(r.gc->item[0], info.id) << info.pickupName;
        // Click() runs two frames, the press and the release. If the pickup answered in both, the
        // second copy would land in slot 1.
        EXPECT_EQ(r.gc->item[1], Item::Nothing) << info.pickupName << " was taken once";
    }
}

// The rig puts the marker at the pickup's position plus (reach, 0, 0). As the pickup's x is 0, the
// distance is exactly `reach`, so 10.0 tests the boundary itself. The camera stays 8 units away
// throughout: only the player's distance varies.
TEST(Pickup, ReachIsStrictlyUnderTenUnitsFromThePickup) {
    const struct {
        float reach;
        bool taken;
    } cases[] = {{0.5f, true}, {9.99f, true}, {10.0f, false}, {10.01f, false}, {25.0f, false}};
    for (const auto& c : cases) {
        PickupRig r;
        GameObject* p = r.Pickup("Pickup_Key", 8, c.reach);
        r.Click();
        EXPECT_EQ(!p->activeSelf(), c.taken) << "player " << c.reach << " units away";
        EXPECT_EQ(r.gc->item[0], c.taken ? Item::Key : Item::Nothing) << c.reach;
    }
}

TEST(Pickup, NothingIsTakenWhilePausedOrWithoutALeftClick) {
    PickupRig r;
    GameObject* p = r.Pickup("Pickup_Tape");
    // Frames still run at time scale 0, so the press does reach the scripts and has to be turned
    // down by the pause.
    Time::timeScale = 0;
    r.Click();
    EXPECT_TRUE(p->activeSelf());
    Time::timeScale = 1;
    r.Click(1); // the right button uses items, it takes none
    // Extra frames in which a press remembered from the pause, or a late answer to the right
    // button, would show up.
    r.f.Step(3);
    EXPECT_TRUE(p->activeSelf());
    EXPECT_EQ(r.gc->item, kEmpty);
    // The same aim and reach now succeed, which proves that the earlier refusals came from the
    // pause and the button and not from a bad set-up.
    r.Click();
    EXPECT_FALSE(p->activeSelf());
    EXPECT_EQ(r.gc->item[0], Item::Tape);
}

TEST(Pickup, AWallInFrontHidesThePickup) {
    PickupRig r;
    GameObject* p = r.Pickup("Pickup_Whistle", 8);
    GameObject* wall = r.f.Create("Wall");
    // The aim runs along +z at height 4 from z = 0. The wall is 0.5 thick, so it spans z 3.75 to
    // 4.25, while the pickup's box, 2.5 deep around z = 8, begins at 6.75.
    wall->transform().SetPosition({0, 4, 4});
    wall->AddComponent<BoxCollider>()->size = {6, 6, 0.5f};
    // Pickup() synced the physics before the wall existed, so the wall's place has to be passed on
    // again before the ray is cast.
    Physics::SyncTransforms();
    r.Click();
    EXPECT_TRUE(p->activeSelf());
    EXPECT_EQ(r.gc->item, kEmpty);
    wall->SetActive(false);
    r.Click();
    EXPECT_FALSE(p->activeSelf());
}

TEST(Pickup, AnObjectNamedLikeNoPickupIsNotTaken) {
    // The match is exact: the empty slot's name is no pickup, and a known name in lower case does
    // not count.
    for (const char* name : {"Pickup_Nothing", "pickup_key", "Notebook", ""}) {
        PickupRig r;
        GameObject* p = r.Pickup(name);
        r.Click();
        EXPECT_TRUE(p->activeSelf()) << '"' << name << '"';
        EXPECT_EQ(r.gc->item, kEmpty) << '"' << name << '"';
    }
}

TEST(Pickup, ASixthItemReplacesTheSelectedOneAndStillLeavesTheWorld) {
    PickupRig r;
    r.gc->item = {Item::Tape, Item::Soda, Item::Whistle, Item::Boots, Item::Quarter};
    // Selection counts from 0, so 2 is the third slot. With all five slots full, the Key must
    // overwrite the Whistle there and leave the other four as they were.
    r.gc->itemSelected = 2;
    GameObject* p = r.Pickup("Pickup_Key");
    r.Click();
    EXPECT_FALSE(p->activeSelf());
    EXPECT_EQ(r.gc->item,
              (std::array<Item, 5>{Item::Tape, Item::Soda, Item::Key, Item::Boots, Item::Quarter}));
}

TEST(Pickup, OnlyThePickupAimedAtAnswersAndOnlyFromItsOwnReach) {
    // The player stands by one pickup while aiming at another far down the hall.
    PickupRig r;
    GameObject* near = r.Pickup("Pickup_Key", 8, 3);
    // Moved off the z axis, or its box would stop the ray before it reached the pickup at z = 40.
    near->transform().SetPosition({20, 3, 8});
    GameObject* aimed = r.Pickup("Pickup_BSODA", 40, 3);
    // Each Pickup() call moves the one shared marker, so it is placed by hand here: 2 units from
    // `near` but about 36.7 from `aimed` (18 across, 32 along). Neither pickup then has both the
    // aim and the reach.
    r.marker->transform().SetPosition({18, 3, 8});
    Physics::SyncTransforms();
    r.Click();
    EXPECT_TRUE(near->activeSelf());
    EXPECT_TRUE(aimed->activeSelf());
    EXPECT_EQ(r.gc->item, kEmpty);

    r.PlaceMarker(aimed, 3);
    r.Click();
    EXPECT_FALSE(aimed->activeSelf());
    EXPECT_EQ(r.gc->item,
              (std::array<Item, 5>{Item::Soda, Item::Nothing, Item::Nothing, Item::Nothing, Item::Nothing}));
}

TEST(Pickup, WithoutAControllerThePickupStays) {
    PickupRig r;
    GameObject* p = r.Pickup("Pickup_Scissors");
    // With nowhere to store the item, the pickup must stay active; hiding it would lose the item.
    p->GetComponent<PickupScript>()->gc = nullptr;
    r.Click();
    EXPECT_TRUE(p->activeSelf());
}

TEST(PickupAnimation, HeightFollowsTheFrameCount) {
    // The heights fit 1 + 0.5 * sin(frame in degrees), a cycle of 360 frames. The last case is
    // 10000 full cycles plus 90 frames, so it must give the same 1.5 as frame 90 and shows that
    // precision holds at large counts.
    const struct {
        int64_t frame;
        float height;
    } cases[] = {{0, 1.0f}, {90, 1.5f}, {180, 1.0f}, {270, 0.5f}, {360, 1.0f}, {3600090, 1.5f}};
    for (const auto& c : cases)
        EXPECT_NEAR(PickupAnimationScript::HeightAt(c.frame), c.height, 1e-5f) << "frame " << c.frame;
}

namespace {

/// Writes down the picture's local height in each frame, after the frame's updates.
class HeightProbe : public Behaviour {
public:
    Transform* picture = nullptr;
    std::map<int64_t, Vector3> seen;
    // LateUpdate comes after every Update of the frame, so the stored height belongs to this frame
    // whichever object was created first.
    void LateUpdate() override { seen[Time::frameCount()] = picture->localPosition(); }
};

} // namespace

TEST(PickupAnimation, ThePictureBobsAboveItsPickupFrameByFrame) {
    PickupRig r;
    GameObject* p = r.Pickup("Pickup_Key");
    Transform* picture = p->transform().children().at(0);
    auto* probe = r.f.Create("Probe")->AddComponent<HeightProbe>();
    probe->picture = picture;
    Time::timeScale = 0; // frames, not game time, drive it
    r.f.Step(300);
    // Checked first because operator[] would quietly insert a zero vector for a frame that was not
    // recorded.
    ASSERT_TRUE(probe->seen.count(0) && probe->seen.count(90) && probe->seen.count(270));
    EXPECT_NEAR(probe->seen[0].y, 1.0f, 1e-5f);
    EXPECT_NEAR(probe->seen[90].y, 1.5f, 1e-5f);
    EXPECT_NEAR(probe->seen[270].y, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(probe->seen[90].x, 0);
    EXPECT_FLOAT_EQ(probe->seen[90].z, 0);
    EXPECT_NEAR(picture->position().y, p->transform().position().y + picture->localPosition().y, 1e-4f);
}

namespace {

struct ImageRig {
    vtest::Fixture f;
    GameControllerScript* gc = nullptr;
    ItemImageScript* image = nullptr;
    RawImage* raw = nullptr;
    // Every texture is a separate object, so comparing pointers tells which picture is shown even
    // though the pixels are alike.
    std::shared_ptr<Texture> none = worldtest::Tex();
    std::vector<std::shared_ptr<Texture>> pictures;
    ImageRig() {
        GameObject* g = f.Create("GameController");
        gc = g->AddComponent<GameControllerScript>();
        g->SetActive(false);
        for (int i = 0; i < Items::kKinds; ++i) pictures.push_back(worldtest::Tex());
        gc->itemTextures = pictures;
        GameObject* hud = f.Create("Item Image");
        raw = hud->AddComponent<RawImage>();
        image = hud->AddComponent<ItemImageScript>();
        image->sprite = raw;
        image->noItemSprite = none;
        // The blank picture is the same object as table entry 0, which is how an empty slot comes
        // to be recognised as blank.
        image->blankSprite = pictures[0];
        image->gs = gc;
    }
    std::shared_ptr<Texture> Shown(Item id, int selected = 1) {
        gc->item[1] = id;
        gc->itemSelected = selected;
        // Cleared so that the result must have been set during this step and cannot be left over
        // from an earlier call. The item always goes into slot 1, whatever `selected` says.
        raw->texture.reset();
        f.Step();
        return raw->texture;
    }
};

} // namespace

TEST(ItemImage, ShowsTheSelectedItemsPictureOrTheNoItemPicture) {
    ImageRig r;
    EXPECT_EQ(r.Shown(Item::Key), r.pictures[3]);
    EXPECT_EQ(r.Shown(Item::ChalkEraser), r.pictures[12]);
    EXPECT_EQ(r.Shown(Item::Nothing), r.none) << "the empty slot's picture is the blank one";
    EXPECT_EQ(r.Shown(static_cast<Item>(13)), r.none);
    EXPECT_EQ(r.Shown(static_cast<Item>(-1)), r.none);
    EXPECT_EQ(r.Shown(Item::Key, 5), r.none) << "a selection outside the slots";
    EXPECT_EQ(r.Shown(Item::Key, -1), r.none);

    // Entries 0 to 3 remain, so Key at 3 is the last one with a picture. The rig's own `pictures`
    // is a separate vector and keeps its full length.
    r.gc->itemTextures.resize(4);
    EXPECT_EQ(r.Shown(Item::Key), r.pictures[3]);
    EXPECT_EQ(r.Shown(Item::Soda), r.none) << "past the end of a short table";
    r.gc->itemTextures[3].reset();
    EXPECT_EQ(r.Shown(Item::Key), r.none) << "a missing picture";
    // Blank is judged by the texture and not by the item's id: a real item whose entry is the
    // blank picture also falls back.
    r.gc->itemTextures[2] = r.pictures[0];
    EXPECT_EQ(r.Shown(Item::DoorLock), r.none) << "any slot showing the blank picture";
}

TEST(ItemImage, WithoutAControllerShowsTheNoItemPicture) {
    ImageRig r;
    r.image->gs = nullptr;
    r.f.Step();
    EXPECT_EQ(r.raw->texture, r.none);
    r.image->sprite = nullptr;
    r.f.Step(); // no picture to set: nothing happens
}

TEST(ItemImage, FollowsTheSelectionEveryFrame) {
    ImageRig r;
    r.gc->item = {Item::Key, Item::Tape, Item::Nothing, Item::Nothing, Item::Nothing};
    // Returns to slot 0 after the empty slot 2, so the display must also recover from the no-item
    // picture.
    for (int s : {0, 1, 2, 0}) {
        r.gc->itemSelected = s;
        r.f.Step();
        EXPECT_EQ(r.raw->texture, s == 2 ? r.none : r.pictures[s == 0 ? 3 : 6]) << "slot " << s;
    }
}

namespace {

/// A picker with 29 locations at x = 100 + i and the quarter, inactive as the school starts it.
struct QuarterRig {
    vtest::Fixture f;
    AILocationSelectorScript* picker = nullptr;
    QuarterRig() {
        GameObject* marker = f.Create("AI Location Selector");
        picker = marker->AddComponent<AILocationSelectorScript>();
        picker->newLocation.clear();
        for (int i = 0; i < AILocationSelectorScript::kLocations; ++i) {
            GameObject* spot = f.Create("Wander " + std::to_string(i));
            spot->transform().SetPosition({100.0f + static_cast<float>(i), 0, 50});
            picker->newLocation.push_back(&spot->transform());
        }
    }
    GameObject* Quarter(bool linked = true) {
        GameObject* q = f.Create("Pickup_Quarter");
        q->transform().SetPosition({-5, 3, -5});
        // Hidden before the script is added, so that placement waits until a test activates the
        // quarter.
        q->SetActive(false);
        auto* s = q->AddComponent<QuarterSpawnScript>();
        if (linked) {
            s->wanderer = picker;
            // The location is the picker's own transform: the picker moves itself to the chosen
            // spot, and the quarter takes its place from there.
            s->location = &picker->transform();
        }
        return q;
    }
};

} // namespace

TEST(QuarterSpawn, PlacedFourAboveOneOfTheLocationsOneToFifteenNeverZero) {
    QuarterRig r;
    std::set<int> chosen;
    // With an even draw from 15 spots, the chance that 300 rounds miss one of them is about 15 in
    // a billion, so the checks on the full set are steady in practice.
    for (int n = 0; n < 300; ++n) {
        GameObject* q = r.Quarter();
        r.f.Step();
        EXPECT_EQ(q->transform().position(), Vector3(-5, 3, -5)) << "not placed while hidden";
        q->SetActive(true);
        r.f.Step();
        const Vector3 at = r.picker->transform().position();
        EXPECT_EQ(q->transform().position(), at + Vector3(0, 4, 0));
        // Spot i stands at x = 100 + i, so x = 107 gives index 7. Rounding keeps a small float
        // error from dropping it to 6.
        const int index = static_cast<int>(std::lround(at.x - 100));
        EXPECT_EQ(index, r.picker->id);
        chosen.insert(index);
    }
    EXPECT_EQ(*chosen.begin(), 1) << "entry 0 is never chosen";
    EXPECT_EQ(*chosen.rbegin(), 15);
    // Together with the smallest being 1 and the largest 15, a size of 15 means that every index
    // between them was drawn.
    EXPECT_EQ(chosen.size(), 15u);
}

TEST(QuarterSpawn, PlacedOnlyOnce) {
    QuarterRig r;
    GameObject* q = r.Quarter();
    q->SetActive(true);
    r.f.Step();
    const Vector3 placed = q->transform().position();
    q->SetActive(false);
    r.picker->GetNewTarget();
    // Far from every spot, so a second placement would be certain to show, even if GetNewTarget
    // had drawn the same spot again.
    r.picker->transform().SetPosition({-50, 0, -50});
    q->SetActive(true);
    r.f.Step(2);
    EXPECT_EQ(q->transform().position(), placed);
}

TEST(QuarterSpawn, WithoutItsLinksTheQuarterStaysWhereTheSceneHasIt) {
    QuarterRig r;
    GameObject* q = r.Quarter(false);
    q->SetActive(true);
    r.f.Step();
    EXPECT_EQ(q->transform().position(), Vector3(-5, 3, -5));
    EXPECT_TRUE(r.f.LogContains("location"));
}
